#include "run/run_files.h"

#include "platform/bytes.h"
#include "run/exits.h"

#include <stddef.h>

bool LogPath(const RunState& run, char (&path)[Text14::kCapacity + 1]) {
  TextView log = run.config.ActivityLogPath.View();
  if (log.empty() || FindByte(log.bytes, log.bytes + log.length, '\0') != nullptr) return false;
  __builtin_memcpy(path, log.bytes, static_cast<size_t>(log.length));
  path[log.length] = '\0';
  return true;
}

bool SameIdentity(const FileFacts& a, const FileFacts& b) {
  return a.identity_known && b.identity_known && a.device == b.device && a.serial == b.serial;
}

bool OtherIdentity(const FileFacts& a, const FileFacts& b) {
  return a.identity_known && b.identity_known && (a.device != b.device || a.serial != b.serial);
}

int OpenForRun(RunState& run, const char* path, FileMode mode, int& error) {
  for (;;) {
    PollBreak(*run.console);
    int handle = OpenFile(path, mode, error);
    if (handle >= 0 || error != kErrorInterrupted) return handle;
    FlushConsole(*run.console);  // a resize, say: draw it now
  }
}

namespace {

constexpr const char* kIsConfig = "it is the configuration file";
constexpr const char* kIsLog = "it is the activity log";

bool IsFile(const char* path, const FileFacts& file) {
  FileFacts facts;
  return ReadPathFacts(path, facts) && SameIdentity(facts, file);
}

bool IsInput(const RunState& run, const char* input, const FileFacts* made) {
  return SameFile(run.bulletin_path, input) || (made != nullptr && IsFile(input, *made));
}

}  // namespace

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

bool IsCallsDat(const char* path, const FileFacts* made) {
  return SameFile(kCallsName, path) || (made != nullptr && IsFile(path, *made));
}

}  // namespace

TextView CallsDatClash(const RunState& run, const FileFacts* made) {
  char log[Text14::kCapacity + 1];
  if (IsCallsDat(kConfigName, made)) return kIsConfig;
  if (LogPath(run, log) && IsCallsDat(log, made)) return kIsLog;
  return TextView();
}

bool KeepRecordOffRunFiles(RunState& run) {
  FileFacts output;
  if (!ReadOutputFacts(output)) return false;  // never on DOS: nothing to compare
  char log[Text14::kCapacity + 1];
  if (!LogPath(run, log)) log[0] = '\0';
  const char* const files[] = {run.bulletin_path, kConfigName, kCallsName, log};
  for (const char* file : files) {
    if (!IsFile(file, output)) continue;
    run.console->output = ConsoleOutput::kModelOnly;
    constexpr TextView kLeftOut = "it is standard output: the record is left out";
    WriteErrorLine(file, CStringLength(file), kLeftOut.bytes, kLeftOut.length, false);
    return file == run.bulletin_path;
  }
  return false;
}
