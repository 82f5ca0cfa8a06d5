// The answers to /? and --version on DOS, in a DOS user's words: the
// program's own upper-case names, the batch file's ERRORLEVELs, Ctrl-Break,
// and the files of the DOS zip. Written through WriteStandardOutput, which
// gives each line its CR LF. DOS builds only.
#include "dayroll_version.h"
#include "platform/dos/command_tail.h"
#include "platform/platform.h"

namespace {

// At most 23 lines, so that all of it stands on one screen with the prompt.
constexpr const char kHelp[] =
    "Writes the board's bulletin of today's callers from its activity log.\n"
    "\n"
    "DAYROLL bulletin-path\n"
    "\n"
    "  bulletin-path  the bulletin to write, as C:\\WILDCAT\\DISPLAY\\CALLERS.BBS\n"
    "  /?             this help (also /H);  --version  the version and licence\n"
    "\n"
    "DAYROLL.CFG in the current directory holds two lines, each ended by CR LF:\n"
    "  1  the activity log's path (its first 14 characters are used)\n"
    "  2  the board's name, for \"Compiled for ...\" (30 characters)\n"
    "CALLS.DAT is made there, empty, on every run.\n"
    "\n"
    "ERRORLEVEL, for IF ERRORLEVEL in the nightly batch file (highest first):\n"
    "  255  stopped with Ctrl-C or Ctrl-Break: the bulletin is not complete\n"
    "  1    no bulletin named, or it cannot be made; DAYROLL.CFG or the log\n"
    "       missing; a read or write failed (a full disk); or the bulletin\n"
    "       names the log, DAYROLL.CFG or CALLS.DAT: it may be partial\n"
    "  0    the bulletin is complete\n"
    "\n"
    "Ctrl-C and Ctrl-Break end the run (ERRORLEVEL 255), never asking DOS's\n"
    "Abort, Retry, Fail. DAYROLL B.BBS >> DAYROLL.LOG keeps each run's record\n"
    "in DAYROLL.LOG while the screen is still shown. More in README.TXT.\n";

constexpr const char kVersion[] =
    "DAYROLL " DAYROLL_VERSION " for DOS\n"
    "Copyright (c) 2026 The dayroll authors\n"
    "License MIT: see LICENSE.TXT, beside DAYROLL.COM in its zip.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

const char* OptionAnswer(const char* argument) {
  switch (DosOptionOf(argument)) {
    case DosOption::kHelp: return kHelp;
    case DosOption::kVersion: return kVersion;
    case DosOption::kNone: break;
  }
  return nullptr;
}
