#include "run/run_files.h"

#include "platform/bytes.h"
#include "run/exits.h"

bool LogPath(const RunState& run, char (&path)[Text14::kCapacity + 1]) {
  TextView log = run.config.ActivityLogPath.View();
  if (log.empty() || FindByte(log.bytes, log.bytes + log.length, '\0') != nullptr) return false;
  __builtin_memcpy(path, log.bytes, static_cast<decltype(sizeof 0)>(log.length));
  path[log.length] = '\0';
  return true;
}

// Writing to one of them would destroy it (a log of years) or leave a false
// bulletin. The files are compared, not their names.
void KeepBulletinOffInputs(RunState& run) {
  TextView clash;
  char log[Text14::kCapacity + 1];
  if (SameFile(run.bulletin_path, kConfigName)) {
    clash = "it is the configuration file";
  } else if (SameFile(run.bulletin_path, kCallsName)) {
    clash = "it is calls.dat";
  } else if (LogPath(run, log) && SameFile(run.bulletin_path, log)) {
    clash = "it is the activity log";
  }
  if (!clash.empty()) FatalFileError(run, "write", run.bulletin_path, clash);
}
