#include "support/unexpected_end.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/process_end.h"
#include "support/screen_text.h"

namespace {

const Console* g_watched = nullptr;
pid_t g_test_process = -1;
bool g_run_ended = false;  // the end came through EndProcess
int g_run_code = 0;

// Inside a test, in the test process itself (not in a forked child).
const testing::TestInfo* RunningTest() {
  if (getpid() != g_test_process) return nullptr;
  return testing::UnitTest::GetInstance()->current_test_info();
}

// The console's rows down to the cursor's, the last few that hold anything.
std::vector<std::string> LastLines(const Console& c) {
  std::vector<std::string> lines;
  for (int row = std::min(CursorRow(c), kScreenRows); row >= 1 && lines.size() < 6; --row) {
    std::string text = RowUtf8(c, row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) lines.insert(lines.begin(), text);
  }
  return lines;
}

void Report(const testing::TestInfo& test, const std::string& what) {
  std::fflush(stdout);  // GoogleTest's "[ RUN ]" line first
  std::fprintf(stderr, "\n[ UNEXPECTED END ] %s.%s (%s:%d): %s\n", test.test_suite_name(), test.name(), test.file(),
               test.line(), what.c_str());
  if (g_watched != nullptr) {
    std::fprintf(stderr, "  the console's last lines:\n");
    for (const std::string& line : LastLines(*g_watched)) std::fprintf(stderr, "  | %s\n", line.c_str());
  }
  std::fflush(stderr);
}

// Added before any test runs, so it runs last of the exit hooks: after the
// run's own exit report has written "Program Halted!".
void OnRunEnd() {
  const testing::TestInfo* test = RunningTest();
  if (test == nullptr) return;
  g_run_ended = true;
  g_run_code = EndingExitCode();
  Report(*test, "the run ended the process (EndProcess) with exit code " + std::to_string(g_run_code) +
                    " inside the test, which GoogleTest does not report");
}

void OnExit() {
  const testing::TestInfo* test = RunningTest();
  if (test == nullptr) return;
  if (!g_run_ended) {
    Report(*test, "exit() was called inside the test, not through the run's end; GoogleTest does not report it");
    return;
  }
  if (g_run_code == 0) {
    std::fprintf(stderr, "  (exit code 0 from inside a test: ended with 1 instead)\n");
    std::fflush(nullptr);
    _exit(1);
  }
}

[[maybe_unused]] const bool kWatching = [] {
  g_test_process = getpid();
  AddExitHook(OnRunEnd);
  std::atexit(OnExit);
  return true;
}();

}  // namespace

const Console* WatchConsole(const Console* console) {
  const Console* before = g_watched;
  g_watched = console;
  return before;
}
