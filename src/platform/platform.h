// What dayroll asks of the operating system, and nothing more: files, the
// clock, waiting, putting the console model on the screen, the user's break,
// and the end of the process; and what the viewer (dayroll-view) asks beside
// (its own part at the end). (The byte searches have a header of their own:
// platform/bytes.h.)
//
// Each platform answers it in a folder of its own (platform/posix,
// platform/dos) and the build links exactly one. The core includes this
// header and no system header (only the compiler's freestanding <stddef.h>
// and <stdint.h>, for size_t and its kin).
#pragma once

// ---- What the core hands down ---------------------------------------------

// The PC text screen: 80 x 25 cells, each laid out as in video memory.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
// Light grey on black: what a PC console usually starts in, and what is
// assumed where the attribute under the cursor cannot be read.
constexpr unsigned char kStartupAttribute = 0x07;

// A CP437 byte, then its colour attribute.
struct Cell {
  unsigned char glyph = ' ';
  unsigned char attribute = kStartupAttribute;
  bool operator==(const Cell&) const = default;
};

enum class ConsoleOutput {
  kModelOnly,  // tests: nothing leaves the process, delays do not wait
  kScreen,     // the platform keeps a screen in step with the grid
  kPlain,      // one line per message; the platform may show the grid as well
};

// What PresentConsole is to show: the grid, the cursor and the bells.
struct ConsoleFrame {
  const Cell (*cells)[kScreenColumns] = nullptr;  // kScreenRows rows
  int cursor_column = 1, cursor_row = 1;          // screen coordinates
  bool cursor_visible = true;
  bool whole_window = true;  // the console's window is the whole screen
  int bells = 0;             // bells to sound
  bool changed = true;       // the cells changed since a frame was last shown
  ConsoleOutput output = ConsoleOutput::kModelOnly;
};

// The local date and time.
struct ClockReading {
  int year = 0;    // four digits
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// ---- The process ---------------------------------------------------------

// How the console is shown, and the attribute it starts in.
struct PlatformStart {
  ConsoleOutput output = ConsoleOutput::kModelOnly;
  unsigned char attribute = kStartupAttribute;
};

// Chooses how the console is shown, starts watching for the user's break
// and takes the screen or terminal. Called once, before anything is drawn.
// The platform calls back `show` to show the console at once: before it
// waits (the screen must not stand behind while nothing moves) and at the
// end. A break is never taken by the platform: it stays pending for the
// console (TakeBreak).
PlatformStart StartPlatform(void (*show)());

// The process's end is the same on every platform and kept in the core
// (run/process_end.h); the platform gives only FinishProcess.

// The platform's last step: shows the console one last time, puts the
// screen or terminal back as the user had it, and ends the process with
// `code`. A return from main ends the process here too, without the hooks.
[[noreturn]] void FinishProcess(int code);

// Writes `length` bytes to standard output, outside the console (the
// answers to --help and --version); false when they could not all go out.
bool WriteStandardOutput(const char* bytes, int length);

// The text that answers an argument asking for the program's help or its
// version, in this platform's words (its spellings of the options, its
// file names and keys), or null: any other argument is the bulletin's path.
const char* OptionAnswer(const char* argument);

// "dayroll: WHAT: WHY" (or "dayroll: WHAT" without a why) to standard
// error, CP437 shown as the plain output shows it: at once, or (`at_end`)
// below the console's last showing (the last such line given stands). Left
// out where standard error is the file the plain output goes to, which has
// its own lines already. Never waits for a reader that takes nothing.
void WriteErrorLine(const char* what, int what_length, const char* why, int why_length, bool at_end);

// ---- The console ---------------------------------------------------------

// Makes the screen show `frame`: changed cells, the cursor (position and
// visibility), the bells. In plain output, writes out the lines given so
// far. True when the frame's cells and bells are shown now: the caller's
// grid is then unchanged and its bells sounded.
bool PresentConsole(const ConsoleFrame& frame);

// Plain output (ConsoleOutput::kPlain): part of one message line, CP437 bytes,
// and the end of that line.
void WritePlainText(const char* cp437, int length);
void EndPlainLine();

// True once for each user break (Ctrl-C, Ctrl-Break) that came since the
// last call.
bool TakeBreak();

// Waits `milliseconds` by the clock, however many signals come meanwhile
// (a resize is drawn at once). Returns the milliseconds still to wait when
// a break cut the wait short, else 0.
int WaitMilliseconds(int milliseconds);

// ---- Files ---------------------------------------------------------------

enum class FileMode {
  kRead,    // an existing file, a FIFO or a pipe; a directory cannot be
            // opened, nor a terminal (a run asks the user nothing) or any
            // other device
  kCreate,  // for writing, created when missing; a file that exists may be
            // emptied by the opening (DOS) or not (POSIX): the caller
            // empties it (EmptyFile) once it knows which file it reached
  kAppend,  // an existing file, written at its end; never created
  kWrite,   // written from its start, created when missing; never emptied
  kReadBack,  // as kRead, but never waits: a file this run wrote, read back,
              // where whatever stands at its name now is the caller's to check
};

// The `error` of an open or read that a user break cut short while it
// waited (a FIFO without its writer). The break is left pending: the caller
// takes it (TakeBreak) before it tries again, else every wait would end at
// once. Other signals never end a wait. The console is shown before any
// wait.
constexpr int kErrorInterrupted = -1;

// A handle (>= 0), or -1 with the reason in `error`.
int OpenFile(const char* path, FileMode mode, int& error);
// Bytes read (> 0), 0 at the end, -1 with the reason in `error`. A read
// that may wait (not a regular file) waits for data or a break.
long ReadFile(int handle, char* into, long capacity, int& error);
// Writes all `length` bytes; a short write (a full disk) is a failure. A
// write of no bytes does nothing (DOS would truncate the file).
bool WriteFile(int handle, const char* bytes, long length, int& error);
bool CloseFile(int handle, int& error);
// Waits until what was written through any handle of the file is on the
// disk, and fails with the failure the system reports only then. A device
// or a pipe has nothing to wait for.
bool SyncFile(int handle, int& error);
// Empties a file opened kWrite. A device or a FIFO has nothing to empty.
bool EmptyFile(int handle, int& error);

// What the system tells of a file, as plain numbers: whether it is a file
// on a disk, which file it is, how long, and how many names it has.
struct FileFacts {
  bool regular = false;    // not a device, a FIFO or a directory
  bool directory = false;  // its opening fails, with the system's own reason
  // `device` and `serial` tell one file from another (links, renames): two
  // openings with the same pair reached the same file. A system without
  // such numbers (DOS) leaves this false, and openings cannot be compared.
  bool identity_known = false;
  unsigned long long device = 0;
  unsigned long long serial = 0;
  long long size = 0;  // bytes, of a regular file
  // The names (hard links) the file has; 0 where the system does not tell.
  int links = 0;
  // Of a path (ReadPathFacts): the name is a symbolic link, followed to the
  // file the rest describes.
  bool symbolic_link = false;
};
// Of an open file; false, with `error`, when the system cannot tell.
bool ReadFileFacts(int handle, FileFacts& facts, int& error);
// Of the file that `path` names now (a link followed). False when there is
// none (`error` 0: no file can be reached by that name, so no opening of it
// can reach one either), or, with the reason in `error`, when the system
// cannot tell (an I/O error): a file may be there. Never waits (a FIFO
// without its writer) or reads (a terminal).
bool ReadPathFacts(const char* path, FileFacts& facts, int& error);
// Of standard output. False where the system cannot tell one file from
// another (FileFacts::identity_known; `error` 0), or, with the reason in
// `error`, when it failed to tell.
bool ReadOutputFacts(FileFacts& facts, int& error);

// An advisory lock on an open file, held until the process ends (the
// system drops it at any end, even a kill).
enum class LockResult {
  kTaken,
  kBusy,         // another process holds it (only when not waiting)
  kUnsupported,  // the file system or the system has no locks: go on without
  kFailed,       // a break or another signal cut the wait short
                 // (`error` is kErrorInterrupted)
};
LockResult LockFile(int handle, bool wait, int& error);

// Whether two paths name the same file: the file, not the name (links,
// "./", ".."). False when either does not exist. Where the system tells
// files apart (FileFacts::identity_known), comparing their facts says the
// same and also says why it could not tell.
bool SameFile(const char* a, const char* b);

// The reason for `error` in words, for messages ("No such file or directory").
const char* ErrorText(int error);

// The activity log's read buffer, owned by the platform: as large as it can
// spare (64 KiB where memory is plenty; a DOS program has one 64 KB segment
// for code, data and stack). At least 141 bytes: a line's 132 and a date.
char* LogReadBuffer(long& size);

// A file's bytes where they lie, a bounded window at a time, so a reader
// that only looks at them (the log scan) needs no copy. One file at a time.
enum class WindowResult {
  kMapped,      // `bytes` and `length` (> 0): the file from `offset` on
  kEnd,         // `offset` is at the file's end
  kUnmappable,  // read it instead (not a regular file, an empty one, a
                // platform without mapping); only ever for the first window
  kFailed,      // with `error`: the file shrank while it was read, or a
                // mapping failed
};
// Maps the window that starts at byte `offset` of a file opened kRead, only
// bytes within the file's size, and gives up the one before (its bytes are
// then gone).
WindowResult MapFileWindow(int handle, long offset, const char*& bytes, long& length, int& error);
// Gives up the last window. False, with `error`, when bytes of a window
// vanished while it was read (the file was cut short between the look at
// its size and the reading): they were read as zeros.
bool EndFileWindows(int handle, int& error);

// ---- The clock -----------------------------------------------------------

// The local date and time now.
void ReadClock(ClockReading& now);
// A cheap number that changes at least once a second, so a text made from
// the clock can be kept until it does.
long ClockStamp();

// ---- The viewer ------------------------------------------------------------

// What dayroll-view asks beyond the above. Only POSIX answers it: the DOS
// program has no viewer and links none of these.

enum class StandardStream { kInput, kOutput, kError };

// The handle of a standard stream, for ReadFile, WriteFile and the rest.
int StandardHandle(StandardStream stream);

// Whether `handle` is a terminal.
bool IsTerminal(int handle);

// Opens a file to show: whatever exists at `path` and can be read (a file,
// a FIFO, a pipe, a device, a terminal), never a directory. A FIFO's
// opening waits for its writer; a break cuts it short as a read's wait
// (kErrorInterrupted). A handle (>= 0), or -1 with the reason in `error`.
int OpenToShow(const char* path, int& error);

// The terminal's size on standard output; 80 x 25 when it tells none.
void AskTerminalSize(int& columns, int& rows);

// From now on a write to a pipe that has lost its reader fails with its
// reason, as any failed write does, instead of ending the process.
void FailWritesToClosedPipes();

// Whether a key can be waited for on `handle` now: not by a job in the
// background of the terminal `handle` is, whose read would stop it where
// it stands, with the terminal set the wait's way under the shell.
bool KeyWaitAllowed(int handle);

// Waits for one key on `handle`, the console shown first. On a terminal
// the wait takes one key without echo or line editing (signals stay on)
// and puts the terminal's modes back; the rest of a function or arrow
// key's bytes is dropped, so that it answers no later wait. False when a
// user break cut the wait short: it is left for the console to take.
bool WaitForKey(int handle);
