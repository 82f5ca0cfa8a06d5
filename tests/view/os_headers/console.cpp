// What view_alone_test.sh must refuse: a viewer file that reaches the
// system past the platform layer. Never built.
#include <termios.h>
#include <sys/ioctl.h>
#include <string>
#include "platform/posix/posix.h"
#include "platform/platform.h"
