// Preloaded into dayroll: a sync never comes back, as on a network share
// that hangs, so a test can end the run by a signal while it waits there.
#include <unistd.h>

extern "C" int fsync(int) {
  for (;;) sleep(1000);
}

extern "C" int fdatasync(int) {
  for (;;) sleep(1000);
}
