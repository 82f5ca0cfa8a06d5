#include "bulletin/bulletin.h"

#include "run/exits.h"
#include "run/run_files.h"
#include "scan/caller_row.h"

namespace {

// A credit of our own for the frame under the count, at most 26 columns.
constexpr TextView kFooterCredit = "Made by Dayroll v1.1";

// "DAYROLL" in double-line letters, three rows of 24 columns.
constexpr TextView kLogo[3] = {
    " \xCB\xCD\xBB\xC9\xCD\xBB\xCB \xCB\xCB\xCD\xBB\xC9\xCD\xBB\xCB  \xCB    ",  //  ╦═╗╔═╗╦ ╦╦═╗╔═╗╦  ╦
    " \xBA \xBA\xCC\xCD\xB9\xC8\xCB\xBC\xCC\xCB\xBC\xBA \xBA\xBA  \xBA    ",      //  ║ ║╠═╣╚╦╝╠╦╝║ ║║  ║
    " \xCA\xCD\xBC\xCA \xCA \xCA \xCA\xC8\xCD\xC8\xCD\xBC\xCA\xCD\xBC\xCA\xCD\xBC  ",  //  ╩═╝╩ ╩ ╩ ╩╚═╚═╝╩═╝╩═╝
};

// A device or a FIFO is no file a board can show, and the count could not
// read it back: a FIFO or /dev/zero never ends, /dev/tty waits for the keyboard.
constexpr TextView kNotRegular = "not a regular file";

constexpr TextView kTopLeft = "\xC9", kTopRight = "\xBB", kVertical = "\xBA";
constexpr TextView kBottomLeft = "\xC8", kBottomRight = "\xBC";
constexpr TextView kTeeLeft = "\xCC", kTeeRight = "\xB9";

// Runs of one character, as views into constant texts: no line needs more.
constexpr char kRules[] =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
constexpr char kSpaces[] = "                                                                                ";

TextView Repeated(const char* eighty, int n) { return TextView(eighty, 80).Part(0, n); }
TextView Rule(int n) { return Repeated(kRules, n); }      // ═ n times
TextView Spaces(int n) { return Repeated(kSpaces, n); }  // at most 80

void AppendLine(BulletinText& out, const TextView* pieces, int count) {
  for (int i = 0; i < count; ++i) AppendText(out, pieces[i]);
  AppendText(out, "\r\n");
}

// One line of the bulletin: its pieces, then CR LF.
template <class... Pieces>
void Line(BulletinText& out, const Pieces&... pieces) {
  // The empty view first keeps the array from being empty: a blank line
  // has no pieces. It is skipped below.
  const TextView views[] = {TextView(), TextView(pieces)...};
  AppendLine(out, views + 1, static_cast<int>(sizeof...(Pieces)));
}

void AppendFramedRule(BulletinText& out, TextView left, TextView right) {
  Line(out, "@1E@", left, Rule(76), right, "@00@");
}

}  // namespace

BulletinText BulletinHeader() {
  BulletinText out;
  Line(out, "@CLS@@1E@", kTopLeft, Rule(76), kTopRight, "@00@");
  Line(out, "@1E@", kVertical, kLogo[0], Spaces(52), kVertical, "@00@");
  Line(out, "@1E@", kVertical, kLogo[1], Spaces(52), kVertical, "@00@");
  Line(out, "@1E@", kVertical, kLogo[2], Spaces(33), "Single Line Version", kVertical, "@00@");
  AppendFramedRule(out, kBottomLeft, kBottomRight);
  // The titles stand over the columns of a caller row, each padded one
  // wider than its width: "From" over the town, after the blank the
  // location begins with; "Baud" over the speed.
  constexpr int kNameCells = kCallerColumns.name_width - kCallerColumns.name_colour.length + 1;
  constexpr int kLocationCells = kCallerColumns.location_width + 1;
  constexpr int kTimeNameTitle = 10, kFromTitle = 4;  // "Time  Name", "From"
  Line(out, "@6E@Time  @6A@Name", Spaces(kNameCells + 1 - kTimeNameTitle), "@6E@From",
       Spaces(kLocationCells - 1 - kFromTitle), "@6A@Baud    @00@");
  return out;
}

BulletinText BulletinFooter(long long rows, TextView today, TextView board_name) {
  BulletinText out;
  if (rows == 0) {
    Line(out);
    Line(out, "@0F@", Spaces(28), "No one has called Today@00@");
    Line(out);
  }
  // The number right-aligned in a field of 3, wider when it needs more.
  BoundedText<20> number = DecimalText(rows);
  Line(out, "@1E@", kTopLeft, Rule(27), " @6B@", Spaces(3 - number.length), number.View(), " @6A@Calls For@6B@ ", today,
       "@1E@ ", Rule(25), kTopRight, "@00@");
  AppendFramedRule(out, kTeeLeft, kTeeRight);
  Line(out, "@1E@", kVertical, " ", kFooterCredit, Spaces(26 - kFooterCredit.length), Spaces(31),
       "For Wildcat! 3.xx ", kVertical, "@00@");
  AppendFramedRule(out, kBottomLeft, kBottomRight);
  Text255 compiled = MakeText<255>("@0F@Compiled for ");
  AppendText(compiled, board_name);
  Line(out, CenterText(compiled.View(), 79).View());
  Line(out);
  Line(out, "@PAUSE@");
  return out;
}

void HoldToMadeBulletin(RunState& run, int handle) {
  FileFacts now;
  int error = 0;
  bool known = ReadFileFacts(handle, now, error);
  const FileFacts& made = run.bulletin_made;
  bool same_length = !made.regular || (now.regular && now.size == run.bulletin_written.length);
  if (known && !OtherIdentity(made, now) && same_length) return;
  int ignored = 0;
  CloseFile(handle, ignored);
  if (!known) FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, ErrorText(error));
  FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, kChangedByAnother);
}

void AppendToBulletin(RunState& run, TextView bytes, MissingBulletin missing, BulletinSync sync) {
  int error = 0;
  int handle = OpenForRun(run, run.bulletin_path, FileMode::kAppend, error);
  if (handle < 0) {
    if (missing == MissingBulletin::kNotFound) FatalExit(run, FatalKind::kNotFound, run.bulletin_path, ErrorText(error));
    FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, ErrorText(error));
  }
  HoldToMadeBulletin(run, handle);
  bool written = WriteFile(handle, bytes.bytes, bytes.length, error) &&
                 (sync == BulletinSync::kNone || SyncFile(handle, error));
  if (!written) {
    int ignored = 0;
    CloseFile(handle, ignored);
    FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, ErrorText(error));
  }
  AddToSum(run.bulletin_written, bytes.bytes, bytes.length);
  // Exit code 0 says the bulletin is this run's, whole: another program
  // that emptied it or wrote into it meanwhile leaves another length.
  if (sync == BulletinSync::kToDisk) HoldToMadeBulletin(run, handle);
  if (!CloseFile(handle, error)) {
    FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, ErrorText(error));
  }
}

namespace {

// One run per bulletin at a time: a second run (a cron overlap, a run by
// hand during the nightly event) waits for the first to end, then makes a
// bulletin of its own. Where there are no locks, the run goes on.
void WaitForBulletinLock(RunState& run, int handle) {
  int error = 0;
  LockResult lock = LockFile(handle, false, error);
  if (lock != LockResult::kBusy) return;
  Console& c = *run.console;
  WriteText(c, "Waiting for the other run writing ");
  WriteText(c, run.bulletin_path);
  LineBreak(c);
  for (;;) {
    FlushConsole(c);
    lock = LockFile(handle, true, error);
    if (lock != LockResult::kFailed) return;
    PollBreak(c);  // a break ends the wait; another signal (a resize) does not
  }
}

}  // namespace

void WriteBulletinHeader(RunState& run) {
  int error = 0;
  // Looked at before the opening too, which would wait for a FIFO's reader.
  // A directory is left to the opening, which gives the system's reason.
  // Where the look fails, the opening's own facts below decide (it never
  // waits).
  FileFacts made;
  if (ReadPathFacts(run.bulletin_path, made, error) && !made.regular && !made.directory) {
    FatalExit(run, FatalKind::kUsage, run.bulletin_path, kNotRegular);
  }
  // Opened without emptying it: another run may still be writing it.
  int handle = OpenForRun(run, run.bulletin_path, FileMode::kWrite, error);
  if (handle < 0) FatalExit(run, FatalKind::kUsage, run.bulletin_path, ErrorText(error));
  if (!ReadFileFacts(handle, made, error)) FatalExit(run, FatalKind::kUsage, run.bulletin_path, ErrorText(error));
  if (!made.regular) FatalExit(run, FatalKind::kUsage, run.bulletin_path, kNotRegular);
  // The opening may have made it, so one of the run's files that did not
  // exist can be this one now; and the file it reached is compared too.
  // Nothing has been written to it yet.
  KeepBulletinOffInputs(run, &made);
  WaitForBulletinLock(run, handle);
  // Kept open to the end of the process, which drops the lock.
  run.bulletin_lock = handle;
  if (BulletinLeftForUnknownLog(run, made)) return;
  if (!EmptyFile(handle, error)) FatalExit(run, FatalKind::kUsage, run.bulletin_path, ErrorText(error));
  run.bulletin_made = made;
  run.bulletin_written = ByteSum();
  AppendToBulletin(run, BulletinHeader().View(), MissingBulletin::kFileError, BulletinSync::kNone);
}

namespace {

// An opening of the bulletin for reading it back, with every byte it holds
// summed.
int OpenToReadBack(RunState& run, TextReader& reader, ByteSum& sum) {
  int error = 0;
  int handle = OpenForRun(run, run.bulletin_path, FileMode::kReadBack, error);
  if (handle < 0) FatalExit(run, FatalKind::kNotFound, run.bulletin_path, ErrorText(error));
  HoldToMadeBulletin(run, handle);
  AttachReader(reader, handle, run.file_buffer, sizeof run.file_buffer);
  reader.sum = &sum;
  return handle;
}

// Reads the rest (past a Ctrl-Z too) and ends the run, the handle closed,
// unless the bulletin holds exactly the bytes the run wrote: a write in
// place or a copy over it keeps the length, not the bytes.
void HoldToWrittenBytes(RunState& run, TextReader& reader, const ByteSum& sum) {
  for (;;) {
    reader.pos = reader.end;
    if (FillReader(reader) == 0 && !reader.interrupted) break;
  }
  if (reader.error != 0) FatalExit(run, FatalKind::kNotFound, run.bulletin_path, ErrorText(reader.error));
  if (sum.value == run.bulletin_written.value && sum.length == run.bulletin_written.length) return;
  int ignored = 0;
  CloseFile(reader.handle, ignored);
  FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, kChangedByAnother);
}

}  // namespace

void CountBulletinLines(RunState& run) {
  TextReader reader;
  ByteSum sum;
  int handle = OpenToReadBack(run, reader, sum);
  Text255 line;
  run.line_count = 0;
  while (!TextAtEnd(reader)) {
    // Set for every line, not once before the loop: where no line is read,
    // the count's text stays in the colour already in force.
    TextColour(*run.console, kLightCyan);
    ReadTextLine(reader, line);
    ++run.line_count;
  }
  HoldToWrittenBytes(run, reader, sum);
  run.count_handle = handle;
  Console& c = *run.console;
  WriteText(c, "  Total Calls Today = ");
  TextColour(c, kWhite);
  WriteText(c, DecimalText(run.line_count - kHeaderLines).View());
  LineBreak(c);
  FlushConsole(c);  // shown before the footer clears it
}

void WriteBulletinFooter(RunState& run) {
  Console& c = *run.console;
  ClearWindow(c);
  TextColour(c, kWhite);
  if (run.count_handle >= 0) {
    int ignored = 0;
    CloseFile(run.count_handle, ignored);  // only read from: nothing to lose
  }
  run.count_handle = -1;
  AssignText(run.scratch, "Writing  ");
  AppendText(run.scratch, run.bulletin_path);
  WriteText(c, CenterText(run.scratch.View(), 45).View());
  FlushConsole(c);
  long long rows = run.line_count - kHeaderLines;
  BulletinText footer = BulletinFooter(rows, TodayText(run.clock).View(), run.config.BoardName.View());
  // Exit code 0 says the bulletin is whole: a write the disk refuses only
  // later (it is full below the file system) must end the run instead, and
  // so must a bulletin that is no longer the length this run wrote.
  AppendToBulletin(run, footer.View(), MissingBulletin::kFileError, BulletinSync::kToDisk);
  // Read back once more: a change while the footer was written shows only now.
  TextReader reader;
  ByteSum sum;
  int handle = OpenToReadBack(run, reader, sum);
  HoldToWrittenBytes(run, reader, sum);
  int ignored = 0;
  CloseFile(handle, ignored);  // only read from: nothing to lose
}
