// The files a run reads or makes besides the bulletin, the check that
// keeps the bulletin off them, and the opening of any of them.
#pragma once

#include "run/run_state.h"

constexpr const char* kConfigName = "dayroll.cfg";
constexpr const char* kCallsName = "calls.dat";

// The reason given when an opening of the bulletin by name reached another
// file than the one the run made, or the bulletin's length is not what the
// run wrote: another program renamed, linked, emptied or wrote it.
constexpr const char* kChangedByAnother = "it was changed by another program";
// The reason given when the log is the file emptied as calls.dat.
constexpr const char* kIsCallsDat = "it is calls.dat";

// Whether the facts are of one file, or of two: only where the system tells
// files apart (FileFacts::identity_known); else neither.
bool SameIdentity(const FileFacts& a, const FileFacts& b);
bool OtherIdentity(const FileFacts& a, const FileFacts& b);

// The log's path as the system takes it; false when the first line names
// no file: empty, or with a NUL byte, which would name a shorter path.
bool LogPath(const RunState& run, char (&path)[Text14::kCapacity + 1]);

// Ends the run when the bulletin is dayroll.cfg, calls.dat or the log,
// however it is spelled, or when the system cannot tell whether it is (the
// identity of one cannot be read). Made before the bulletin is opened, and again
// once it exists: a file that did not exist yet is the bulletin only once
// the bulletin has been made. With `made`, the file the opening reached is
// compared too: the name may have led elsewhere a moment ago.
void KeepBulletinOffInputs(RunState& run, const FileFacts* made = nullptr);

// Whether the file an opening of `path` reached is to be left as it is, not
// emptied: the log cannot be told (dayroll.cfg missing, unreadable or naming
// nothing that is there) and the file has another name too (a symbolic or
// hard link), so it may be the log. The record says so; the run then ends
// at the configuration's or the log's step, for the reason the log is not
// known. Never where files have no other names (DOS).
bool LeftForUnknownLog(RunState& run, const char* path, const FileFacts& reached);

// The same for the bulletin, which is also left when it holds bytes and
// dayroll.cfg is there but tells no log (it could not be read, or its lines
// end in LF alone): the path given may be the log's own name. Without a
// dayroll.cfg the header-only bulletin is made, as it always was.
bool BulletinLeftForUnknownLog(RunState& run, const FileFacts& reached);

// Why calls.dat must not be emptied: it is the configuration or the log
// under another name (a link, or the log named calls.dat, which its opening
// may just have made), which emptying would lose. By name, and given
// `made`, what an opening of it reached is compared too. Empty when it is
// neither. Ends the run when the identity of one cannot be read.
TextView CallsDatClash(RunState& run, const FileFacts* made);

// Leaves the plain record out, saying so on standard error, when standard
// output is the bulletin, dayroll.cfg, calls.dat or the log: written into,
// the record would destroy it. True when it is the bulletin, which the run
// then must not make. Ends the run when the identity of standard output or
// of one of them cannot be read.
bool KeepRecordOffRunFiles(RunState& run);

// Opens a file; a break while the open waits (a FIFO without its other
// end) is taken. -1 with the reason in `error`.
int OpenForRun(RunState& run, const char* path, FileMode mode, int& error);
