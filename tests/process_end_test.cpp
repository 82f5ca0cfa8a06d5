// The process's end: the exit hooks, last added first and each once, and the
// code that they and the process end with when a hook ends the process again.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/platform.h"
#include "run/process_end.h"

namespace {

void Say(const char* hook) {
  std::fprintf(stderr, "[%s saw %d%s]", hook, EndingExitCode(), ProcessEnding() ? " ending" : "");
}

void First() { Say("first"); }
void Second() { Say("second"); }
void Last() { Say("last"); }
// A fatal exit while the process ends (a file that fails at its closing).
void FailsWhileEnding() {
  Say("fails");
  EndProcess(1);
}

TEST(ProcessEnd, RunsTheHooksLastAddedFirstThenEndsWithTheCode) {
  EXPECT_FALSE(ProcessEnding());
  EXPECT_EQ(EndingExitCode(), 0);
  EXPECT_EXIT(
      {
        AddExitHook(First);
        AddExitHook(Second);
        AddExitHook(Last);
        EndProcess(3);
      },
      ::testing::ExitedWithCode(3), "\\[last saw 3 ending\\]\\[second saw 3 ending\\]\\[first saw 3 ending\\]");
}

TEST(ProcessEnd, AFatalExitInsideAHookEndsWithItsCodeAndRunsEachHookOnce) {
  // Ending with 0 (success), a hook fails: the failure's code stands, for
  // the hooks still left and for the process.
  EXPECT_EXIT(
      {
        AddExitHook(First);
        AddExitHook(FailsWhileEnding);
        AddExitHook(Last);
        EndProcess(0);
      },
      ::testing::ExitedWithCode(1), "\\[last saw 0 ending\\]\\[fails saw 0 ending\\]\\[first saw 1 ending\\]$");
  // A break's end (255), then a failure inside a hook: the same rule.
  EXPECT_EXIT(
      {
        AddExitHook(FailsWhileEnding);
        AddExitHook(Last);
        EndProcess(255);
      },
      ::testing::ExitedWithCode(1), "\\[last saw 255 ending\\]\\[fails saw 255 ending\\]$");
}

}  // namespace
