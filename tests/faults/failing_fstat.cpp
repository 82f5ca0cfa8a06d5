// Preloaded into dayroll: an fstat of an open dayroll.cfg fails with EIO,
// as a file system that has lost its inode says (strace's
// inject=newfstatat:error=EIO, for one file).
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool IsConfiguration(int fd) {
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = '\0';
  const char* base = strrchr(target, '/');
  return base != nullptr && strcmp(base + 1, "dayroll.cfg") == 0;
}

}  // namespace

extern "C" int fstat(int fd, struct stat* st) {
  if (IsConfiguration(fd)) {
    errno = EIO;
    return -1;
  }
  static auto next = reinterpret_cast<int (*)(int, struct stat*)>(dlsym(RTLD_NEXT, "fstat"));
  return next(fd, st);
}

extern "C" int fstat64(int fd, struct stat64* st) {
  if (IsConfiguration(fd)) {
    errno = EIO;
    return -1;
  }
  static auto next = reinterpret_cast<int (*)(int, struct stat64*)>(dlsym(RTLD_NEXT, "fstat64"));
  return next(fd, st);
}
