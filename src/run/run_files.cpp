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

bool IsInput(const RunState& run, const char* input, const FileFacts* made) {
  if (SameFile(run.bulletin_path, input)) return true;
  FileFacts facts;
  return made != nullptr && ReadPathFacts(input, facts) && SameIdentity(*made, facts);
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
    clash = "it is calls.dat";
  } else if (LogPath(run, log) && IsInput(run, log, made)) {
    clash = kIsLog;
  }
  if (!clash.empty()) FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, clash);
}

TextView CallsDatClash(const RunState& run) {
  char log[Text14::kCapacity + 1];
  if (SameFile(kCallsName, kConfigName)) return kIsConfig;
  if (LogPath(run, log) && SameFile(kCallsName, log)) return kIsLog;
  return TextView();
}
