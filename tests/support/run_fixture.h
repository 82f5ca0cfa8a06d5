// A RunState over a temporary directory, with the console model only and a
// clock fixed at 2 March 1993, for testing the steps of a run in-process.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/posix/posix_testing.h"
#include "run/exits_testing.h"
#include "run/run_state.h"
#include "support/e2e.h"
#include "support/screen_text.h"
#include "support/unexpected_end.h"

struct RunFixture {
  e2e::TempDir dir;
  Console console;
  RunState run;
  std::string bulletin_path;  // run.bulletin_path points into it
  // A file the test sent plain output to (SetPlainOutput): closed with the
  // fixture, plain output back on standard output. A test that opens one
  // per fixture must not run out of descriptors.
  int plain_fd = -1;
  const Console* watched_before = WatchConsole(&console);

  RunFixture() {
    run.console = &console;
    run.clock.fixed = true;
    run.clock.fixed_at = {1993, 3, 2, 10, 15, 30, 41};
    SetBulletinPath((dir.path / "BULLETIN.BBS").string());
    AssignText(run.scratch, kCreditLine);
  }
  ~RunFixture() {
    WatchConsole(watched_before);
    ReleaseExitReport();
    int ignored = 0;
    if (run.bulletin_lock >= 0) CloseFile(run.bulletin_lock, ignored);  // drops its lock
    if (plain_fd >= 0) {
      SetPlainOutput(STDOUT_FILENO);
      close(plain_fd);
    }
  }

  void SetBulletinPath(const std::string& path) {
    bulletin_path = path;
    run.bulletin_path = bulletin_path.c_str();
  }
  std::string Bulletin() const { return e2e::ReadFile(bulletin_path); }
};
