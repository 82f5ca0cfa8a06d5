// Preloaded into dayroll: another program that puts a file in place of
// another at the moment dayroll opens it by name. For an opening of PATH:
//   PATH.on-append  is renamed to PATH before its first opening for appending;
//   PATH.on-read    is renamed to PATH before its first opening for reading;
//   PATH.for-open   stands at PATH only during its first opening for writing
//                   without appending, and the file that was there comes back.
// The swaps are renames, so each is whole: a name is never missing.
#undef _FORTIFY_SOURCE  // its inline open() would stand in the way of ours
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

namespace {

bool Marked(char (&marker)[PATH_MAX], const char* path, const char* suffix) {
  int n = snprintf(marker, sizeof marker, "%s%s", path, suffix);
  return n > 0 && n < PATH_MAX && access(marker, F_OK) == 0;
}

// What happens around one opening; `kept` names where the file at PATH
// waits during the opening, when it has to come back after.
struct Swap {
  char kept[PATH_MAX] = "";
};

Swap Before(const char* path, int flags) {
  Swap swap;
  char marker[PATH_MAX];
  if ((flags & O_ACCMODE) == O_RDONLY) {
    if (Marked(marker, path, ".on-read")) rename(marker, path);
  } else if ((flags & O_APPEND) != 0) {
    if (Marked(marker, path, ".on-append")) rename(marker, path);
  } else if (Marked(marker, path, ".for-open")) {
    snprintf(swap.kept, sizeof swap.kept, "%s.kept", path);
    if (rename(path, swap.kept) != 0) swap.kept[0] = '\0';
    rename(marker, path);
  }
  return swap;
}

void After(const char* path, const Swap& swap) {
  if (swap.kept[0] != '\0') rename(swap.kept, path);
}

template <class Call>
int Around(const char* path, int flags, Call call) {
  Swap swap = Before(path, flags);
  int fd = call();
  After(path, swap);
  return fd;
}

mode_t ModeOf(int flags, va_list args) { return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0; }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  static auto next = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
  return Around(path, flags, [&] { return next(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  static auto next = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open64"));
  return Around(path, flags, [&] { return next(path, flags, mode); });
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  static auto next = reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, "openat"));
  if (dir != AT_FDCWD && path[0] != '/') return next(dir, path, flags, mode);
  return Around(path, flags, [&] { return next(dir, path, flags, mode); });
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  static auto next = reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, "openat64"));
  if (dir != AT_FDCWD && path[0] != '/') return next(dir, path, flags, mode);
  return Around(path, flags, [&] { return next(dir, path, flags, mode); });
}

}  // extern "C"
