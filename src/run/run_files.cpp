#include "run/run_files.h"

#include "platform/bytes.h"
#include "run/exits.h"
#include "screen/console.h"

#include <stddef.h>

bool LogPath(const RunState& run, char (&path)[Text14::kCapacity + 1]) {
  TextView log = run.config.ActivityLogPath.View();
  // An embedded NUL would cut the C string short and name another file, so it counts as no path.
  if (log.empty() || FindByte(log.bytes, log.bytes + log.length, '\0') != nullptr) return false;
  __builtin_memcpy(path, log.bytes, static_cast<size_t>(log.length));
  path[log.length] = '\0';
  return true;
}

bool SameIdentity(const FileFacts& a, const FileFacts& b) {
  return a.identity_known && b.identity_known && a.device == b.device && a.serial == b.serial;
}

// Not the negation of SameIdentity: with either identity unknown, both return false.
bool OtherIdentity(const FileFacts& a, const FileFacts& b) {
  return a.identity_known && b.identity_known && (a.device != b.device || a.serial != b.serial);
}

int OpenForRun(RunState& run, const char* path, FileMode mode, int& error) {
  for (;;) {
    // Inside the loop, so a break that interrupted the open is polled for before the retry.
    PollBreak(*run.console);
    int handle = OpenFile(path, mode, error);
    if (handle >= 0 || error != kErrorInterrupted) return handle;
    FlushConsole(*run.console);  // a resize, say: draw it now
  }
}

namespace {

constexpr const char* kIsConfig = "it is the configuration file";
constexpr const char* kIsLog = "it is the activity log";

// The facts of the file `path` names; false when none is there. A file the
// system cannot tell (an I/O error) ends the run with that reason: it may be
// the very file a check must keep apart, and "another file" would pass it.
bool FactsOrEnd(RunState& run, const char* path, FileFacts& facts) {
  int error = 0;
  if (ReadPathFacts(path, facts, error)) return true;
  if (error != 0) FatalExit(run, FatalKind::kCannotRead, path, ErrorText(error));
  return false;
}

bool IsFile(RunState& run, const char* path, const FileFacts& file) {
  FileFacts facts;
  return FactsOrEnd(run, path, facts) && SameIdentity(facts, file);
}

// By name first (a failed look there says "another file", but the
// opening's own file is compared after, and that comparison fails closed).
bool IsInput(RunState& run, const char* input, const FileFacts* made) {
  return SameFile(run.bulletin_path, input) || (made != nullptr && IsFile(run, input, *made));
}

// Whether the log can be told from other files now: dayroll.cfg was read
// whole and names something that is there, not a directory.
bool LogKnown(RunState& run) {
  const ConfigOutcome& outcome = run.config_outcome;
  char log[Text14::kCapacity + 1];
  FileFacts facts;
  return outcome.open_error == 0 && outcome.read_error == 0 && LogPath(run, log) &&
         FactsOrEnd(run, log, facts) && !facts.directory;
}

// Whether the file an opening of `path` reached may be known by another
// name too: a symbolic link, a hard link, or a name that no longer leads
// to it.
bool HasOtherNames(RunState& run, const char* path, const FileFacts& reached) {
  FileFacts named;
  bool has = FactsOrEnd(run, path, named);
  if (!has) return reached.identity_known;
  return named.symbolic_link || reached.links > 1 || OtherIdentity(named, reached);
}

// dayroll.cfg is there but tells no log: it could not be opened or read,
// or its lines end in LF alone. The log it means may then be any file.
bool ConfigThereButUnusable(RunState& run) {
  const ConfigOutcome& outcome = run.config_outcome;
  if (outcome.read_error != 0 || outcome.path_line_lf) return true;
  FileFacts facts;
  return outcome.open_error != 0 && FactsOrEnd(run, kConfigName, facts) && !facts.directory;
}

// Leaves the file the opening of `path` reached where the log cannot be
// told from it; `named_log`: the path given may be the log's own name.
bool LeaveForUnknownLog(RunState& run, const char* path, const FileFacts& reached, bool named_log) {
  if (LogKnown(run)) return false;  // looked at once: it stats the log
  const char* why = "left as it is: it has another name, and the activity log is not known";
  if (!HasOtherNames(run, path, reached)) {
    if (!named_log || reached.size == 0 || !ConfigThereButUnusable(run)) return false;
    why = "left as it is: it may be the activity log, which dayroll.cfg does not tell";
  }
  WritePlainDetail(*run.console, path, why);
  run.left_for_unknown_log = true;
  return true;
}

}  // namespace

bool LeftForUnknownLog(RunState& run, const char* path, const FileFacts& reached) {
  return LeaveForUnknownLog(run, path, reached, false);
}

bool BulletinLeftForUnknownLog(RunState& run, const FileFacts& reached) {
  return LeaveForUnknownLog(run, run.bulletin_path, reached, true);
}

// Writing to one of them would destroy it (a log of years) or leave a false
// bulletin. The files are compared, not their names.
void KeepBulletinOffInputs(RunState& run, const FileFacts* made) {
  TextView clash;
  char log[Text14::kCapacity + 1];
  if (IsInput(run, kConfigName, made)) {
    clash = kIsConfig;
  } else if (IsInput(run, kCallsName, made)) {
    clash = kIsCallsDat;
  } else if (LogPath(run, log) && IsInput(run, log, made)) {
    clash = kIsLog;
  }
  if (!clash.empty()) FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, clash);
}

namespace {

bool IsCallsDat(RunState& run, const char* path, const FileFacts* made) {
  return SameFile(kCallsName, path) || (made != nullptr && IsFile(run, path, *made));
}

}  // namespace

TextView CallsDatClash(RunState& run, const FileFacts* made) {
  char log[Text14::kCapacity + 1];
  if (IsCallsDat(run, kConfigName, made)) return kIsConfig;
  if (LogPath(run, log) && IsCallsDat(run, log, made)) return kIsLog;
  return TextView();
}

namespace {

// Where standard output may be the file that could not be told, nothing
// more goes there: the reason is left to standard error.
[[noreturn]] void EndUntold(RunState& run, const char* path, FatalKind kind, int error) {
  run.console->output = ConsoleOutput::kModelOnly;
  FatalExit(run, kind, path, ErrorText(error));
}

}  // namespace

bool KeepRecordOffRunFiles(RunState& run) {
  FileFacts output;
  int error = 0;
  if (!ReadOutputFacts(output, error)) {
    // Untold, it may be the log: the record must not go there.
    if (error != 0) EndUntold(run, "standard output", FatalKind::kCannotWrite, error);
    return false;  // never on DOS: nothing to compare
  }
  char log[Text14::kCapacity + 1];
  if (!LogPath(run, log)) log[0] = '\0';
  const char* const files[] = {run.bulletin_path, kConfigName, kCallsName, log};
  for (const char* file : files) {
    if (file[0] == '\0') continue;  // no log named: nothing to look up
    FileFacts facts;
    if (!ReadPathFacts(file, facts, error)) {
      if (error != 0) EndUntold(run, file, FatalKind::kCannotRead, error);
      continue;
    }
    if (!SameIdentity(facts, output)) continue;
    run.console->output = ConsoleOutput::kModelOnly;
    constexpr TextView kLeftOut = "it is standard output: the record is left out";
    WriteErrorLine(file, CStringLength(file), kLeftOut.bytes, kLeftOut.length, false);
    return file == run.bulletin_path;
  }
  return false;
}
