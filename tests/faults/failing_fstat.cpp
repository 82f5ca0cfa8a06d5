// Preloaded into dayroll: an fstat of an open file named FAILING_NAME
// (dayroll.cfg unless told) fails with EIO, as a file system that has lost
// its inode says (strace's inject=newfstatat:error=EIO, for one file). With
// FAIL_BY_NAME, a stat or lstat of a path to it fails too: the file's
// identity cannot be read at all, however it is asked.
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#ifndef FAILING_NAME
#define FAILING_NAME "dayroll.cfg"
#endif

namespace {

bool NamesFailing(const char* path) {
  const char* base = strrchr(path, '/');
  return strcmp(base != nullptr ? base + 1 : path, FAILING_NAME) == 0;
}

bool IsFailing(int fd) {
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = '\0';
  return NamesFailing(target);
}

template <class Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fstat(int fd, struct stat* st) {
  if (IsFailing(fd)) {
    errno = EIO;
    return -1;
  }
  static auto next = Next<int (*)(int, struct stat*)>("fstat");
  return next(fd, st);
}

extern "C" int fstat64(int fd, struct stat64* st) {
  if (IsFailing(fd)) {
    errno = EIO;
    return -1;
  }
  static auto next = Next<int (*)(int, struct stat64*)>("fstat64");
  return next(fd, st);
}

#ifdef FAIL_BY_NAME
// A name that leads to it (a link to it counts) fails as the file does.
bool LeadsToFailing(const char* path) {
  char target[PATH_MAX];
  return NamesFailing(path) || (realpath(path, target) != nullptr && NamesFailing(target));
}

#define FAILING_BY_NAME(call, type)                                        \
  extern "C" int call(const char* path, struct type* st) {                \
    if (LeadsToFailing(path)) {                                            \
      errno = EIO;                                                         \
      return -1;                                                           \
    }                                                                      \
    static auto next = Next<int (*)(const char*, struct type*)>(#call);    \
    return next(path, st);                                                 \
  }
FAILING_BY_NAME(stat, stat)
FAILING_BY_NAME(stat64, stat64)
FAILING_BY_NAME(lstat, stat)
FAILING_BY_NAME(lstat64, stat64)
#endif
