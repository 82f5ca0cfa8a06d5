// A test binary whose process ends inside a test says what ended it, with
// the console's last lines, instead of stopping silently at "[ RUN ]".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

struct Ended {
  int status = -1;
  std::string output;  // standard output and error
};

Ended RunProbe(const std::string& test) {
  // A process that ends this way leaves its fixture's directory behind: in
  // one of ours, removed with it.
  e2e::TempDir temp;
  e2e::StartOptions options;
  options.program = DAYROLL_UNEXPECTED_END_PROBE_BINARY;
  options.fake_time.clear();
  options.inherit_sanitizer_options = true;
  options.environment = {"TMPDIR=" + temp.path.string()};
  e2e::RunResult r = e2e::RunDayrollIn(temp.path, {"--gtest_filter=" + test}, options);
  return {r.exit_code, r.output};
}

TEST(UnexpectedEnd, IsReportedWithWhatEndedItAndTheConsolesLastLines) {
  struct Case {
    const char* test;
    int status;
    std::vector<std::string> said;  // each somewhere in the output
  } cases[] = {
      {"Ends.InTheRunsFatalExit", 1,
       {"[ UNEXPECTED END ] Ends.InTheRunsFatalExit (", "the run ended the process (EndProcess) with exit code 1",
        "  | Cannot find File!...Read the DOCS!\n"}},
      // A test cut short has not passed, whatever the code.
      {"Ends.InTheRunsEndWithExitCodeZero", 1,
       {"[ UNEXPECTED END ] Ends.InTheRunsEndWithExitCodeZero (", "with exit code 0", "  | All done\n",
        "ended with 1 instead"}},
      {"Ends.InExit", 3, {"[ UNEXPECTED END ] Ends.InExit (", "exit() was called inside the test"}},
  };
  for (const Case& c : cases) {
    Ended e = RunProbe(c.test);
    EXPECT_EQ(e.status, c.status) << c.test << ":\n" << e.output;
    for (const std::string& s : c.said) EXPECT_NE(e.output.find(s), std::string::npos) << s << " in:\n" << e.output;
    // After GoogleTest's own line, never before it.
    EXPECT_LT(e.output.find("[ RUN      ] "), e.output.find("[ UNEXPECTED END ]")) << e.output;
  }
}

TEST(UnexpectedEnd, AForkedChildEndsAsItLikes) {
  Ended e = RunProbe("Ends.OnlyInAForkedChild");
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_EQ(e.output.find("UNEXPECTED END"), std::string::npos) << e.output;
  EXPECT_NE(e.output.find("[  PASSED  ] 1 test."), std::string::npos) << e.output;
}

}  // namespace
