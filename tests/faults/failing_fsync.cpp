// Preloaded into dayroll: every sync fails, as on a disk that is full below
// its file system, where each write went into the page cache and the data
// only fails on its way to the disk.
#include <cerrno>

extern "C" int fsync(int) {
  errno = ENOSPC;
  return -1;
}

extern "C" int fdatasync(int) {
  errno = ENOSPC;
  return -1;
}
