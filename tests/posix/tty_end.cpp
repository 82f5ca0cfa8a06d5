// A program for tty_test: takes its terminal (standard output) with the tty
// module, then ends the way its one argument names. Started by the test on a
// pseudo-terminal, as any program is, so the test reads what the terminal was
// sent and how its modes were left.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/tty.h"

namespace {

void Terminate() { std::terminate(); }
void Abort() { std::abort(); }
// As an exception that leaves main would: nothing above catches it.
[[gnu::noinline]] void Throw() { throw std::bad_alloc(); }
void ThrowPastEveryCatch() noexcept { Throw(); }
void Signal() { raise(SIGUSR2); }
void Restore() {
  RestoreTty();
  RestoreTty();  // a second time does nothing
  _exit(0);
}

struct End {
  const char* name;
  void (*end)();
};
constexpr End kEnds[] = {
    {"terminate", Terminate}, {"abort", Abort}, {"throw", ThrowPastEveryCatch},
    {"signal", Signal},       {"restore", Restore},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s terminate|abort|throw|signal|restore\n", argv[0]);
    return 2;
  }
  for (const End& e : kEnds) {
    if (std::strcmp(argv[1], e.name) != 0) continue;
    // What the runtime says on its way down (terminate's message) is not
    // the tty module's: only its bytes are to reach the terminal.
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0) return 120;
    // The module takes only the signals left at their default.
    for (int sig : {SIGABRT, SIGUSR2, SIGINT, SIGTERM}) signal(sig, SIG_DFL);
    StartTty(true, nullptr);
    e.end();
    return 121;  // no end happened
  }
  std::fprintf(stderr, "%s: no such end: %s\n", argv[0], argv[1]);
  return 2;
}
