// A RunState over a temporary directory, with the console model only and a
// clock fixed at 2 March 1993, for testing the steps of a run in-process.
#pragma once

#include <filesystem>
#include <string>

#include "app/exits.h"
#include "app/run_state.h"
#include "support/e2e.h"

struct RunFixture {
  e2e::TempDir dir;
  Console console;
  RunState run;

  RunFixture() {
    run.console = &console;
    run.clock.fixed = true;
    run.clock.fixed_at = {1993, 3, 2, 10, 15, 30, 41};
    run.bulletin_path = (dir.path / "BULLETIN.BBS").string();
    AssignText(run.scratch, kCreditLine);
  }
  ~RunFixture() { ReleaseExitReport(); }

  std::string Bulletin() const { return e2e::ReadFile(run.bulletin_path); }
};
