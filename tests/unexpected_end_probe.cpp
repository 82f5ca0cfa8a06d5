// Tests that end their own process inside the test, each in a way the
// report of an unexpected end must catch. Run one at a time by
// unexpected_end_test.cpp, never by ctest: each one ends its binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bulletin/bulletin.h"
#include "run/process_end.h"
#include "scan/caller_row.h"
#include "support/run_fixture.h"

namespace {

TEST(Ends, InTheRunsFatalExit) {
  RunFixture f;
  WriteBulletinHeader(f.run);
  std::filesystem::remove(f.bulletin_path);
  AppendCallerLine(f.run, "10:40 MARY MAJOR [7] - LAKESIDE at 9600 bps 03/02/93");
}

TEST(Ends, InTheRunsEndWithExitCodeZero) {
  RunFixture f;
  WriteText(f.console, "All done");
  LineBreak(f.console);
  EndProcess(0);
}

TEST(Ends, InExit) { std::exit(3); }

// The same end in a forked child is the child's own: no report, its code kept.
TEST(Ends, OnlyInAForkedChild) { EXPECT_EXIT(EndProcess(0), ::testing::ExitedWithCode(0), ""); }

}  // namespace
