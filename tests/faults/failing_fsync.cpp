// Preloaded into dayroll: every sync fails with FSYNC_ERRNO. ENOSPC is a
// disk that is full below its file system, where each write went into the
// page cache and the data only fails on its way to the disk; EROFS a file
// system that turned read-only after an error; EINVAL what a file system
// says that cannot sync at all.
#include <cerrno>

#ifndef FSYNC_ERRNO
#define FSYNC_ERRNO ENOSPC
#endif

extern "C" int fsync(int) {
  errno = FSYNC_ERRNO;
  return -1;
}

extern "C" int fdatasync(int) {
  errno = FSYNC_ERRNO;
  return -1;
}
