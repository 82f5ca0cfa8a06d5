// The process and the console on DOS: the screen drawn straight into text
// video memory, the cursor through the BIOS, the run's record as plain
// lines where standard output is redirected, the user's break from int 23h,
// int 1Bh and the keyboard, waits by the BIOS tick, and the end through
// int 21h AH=4Ch. DOS builds only.
#include "platform/decimal.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_clock_math.h"
#include "platform/dos/screen_math.h"
#include "platform/platform.h"

static_assert(sizeof(Cell) == 2, "a cell is laid out as in video memory: glyph, attribute");

namespace {

constexpr int kRowBytes = kScreenColumns * 2;

struct Screen {
  bool started = false;       // set by StartPlatform
  void (*show)() = nullptr;   // the console's: shows it at once
  unsigned segment = 0xB800;   // video memory of the mode in use
  unsigned page_offset = 0;    // where the active page starts in it
  unsigned page = 0;
  unsigned cursor_start = 6, cursor_end = 7;  // the shape the user had
  // The visibility last set. Shown at the start, as the model starts: the
  // user's shape stays untouched, even a hidden one, until the model hides
  // the cursor.
  int cursor_shown = 1;
  int cursor_at = -1;          // the position last set (row << 8 | column), -1 none yet
  unsigned long old_ctrl_break = 0;  // int 1Bh before ours
  bool hidden = false;         // the core shows the console nowhere (WriteErrorLine)
};

Screen g_screen;

// Standard output redirected (DAYROLL B.BBS >> DAYROLL.LOG): each message
// also goes there as a line of CP437 text with CR LF, the same lines the
// Linux program writes off a terminal. Best effort: the bulletin is what
// the exit code is about, so a record that cannot be written is dropped.
struct Record {
  bool broken = false;  // a write failed (a full disk, a failing device)
  int used = 0;
  char bytes[128];
};

Record g_record;

// A seek of handle 1 where it stands (CX:DX = 0): it moves nothing, and
// is harmless on any DOS, a device's handle included.
void SeekStandardOutput() {
  DosRegisters here;
  here.eax = 0x4201;
  here.ebx = 1;
  DosInt21(&here);
}

void FlushRecord() {
  if (g_record.used == 0) return;
  int error = 0;
  if (!g_record.broken && !WriteFile(1, g_record.bytes, g_record.used, error)) g_record.broken = true;
  g_record.used = 0;
  // DOSBox keeps a folder's file behind a buffer of its own per handle,
  // which only a seek or the exit empties (its commit does nothing). Until
  // then the bulletin's read-backs could not see a record that goes into
  // the bulletin.
  SeekStandardOutput();
}

void RecordByte(char b) {
  if (g_record.used == static_cast<int>(sizeof g_record.bytes)) FlushRecord();
  g_record.bytes[g_record.used++] = b;
}

// Whether handle 1 is the console (a device, and the console's output). A
// handle DOS cannot tell about gets no record.
bool StandardOutputIsConsole() {
  unsigned info = 0;
  int error = 0;
  if (!DeviceWord(1, info, error)) return true;
  return (info & (kDeviceBit | kConsoleOutputBit)) == (kDeviceBit | kConsoleOutputBit);
}

unsigned Byte(unsigned long reg, int shift) { return static_cast<unsigned>((reg >> shift) & 0xFFu); }

void SetCursorShape(unsigned cx) {
  DosRegisters r;
  r.eax = 0x0100;
  r.ecx = cx;
  DosInt10(&r);
}

// Looks at the key waiting in the BIOS buffer: a Ctrl-C is taken out of it
// and counts as a break. The 0000h that the BIOS leaves there on Ctrl-Break
// is taken out too, uncounted (int 1Bh has counted that break). Any other
// key stays for whoever reads the keyboard.
void PeekKeyboard() {
  for (;;) {
    DosRegisters r;
    r.eax = 0x0100;
    DosInt16(&r);
    if ((r.flags & kZeroFlag) != 0) return;
    unsigned key = static_cast<unsigned>(r.eax & 0xFFFFu);
    if ((key & 0xFFu) != 0x03 && key != 0) return;
    DosRegisters take;
    take.eax = 0x0000;
    DosInt16(&take);
    if (key != 0) g_dos_break = 1;
  }
}

bool BreakPending() {
  PeekKeyboard();
  return g_dos_break != 0;
}

#ifdef DAYROLL_DOS_STACK_PROBE
extern "C" char __bss_end[];

// Writes STACK.TXT: the bytes of stack the run used at most, found as the
// lowest byte start.S's 5Ah marks no longer hold.
void ReportStackDepth() {
  const char* p = __bss_end;
  while (*p == 0x5A) ++p;
  long used = 0xFFF0L - static_cast<long>(reinterpret_cast<unsigned long>(p) & 0xFFFFu);
  char text[kDecimalTextMax + 1];
  int n = DecimalText(used, text);
  text[n] = '\n';
  int error = 0;
  int h = OpenFile("STACK.TXT", FileMode::kCreate, error);
  if (h >= 0) {
    WriteFile(h, text, n + 1, error);
    CloseFile(h, error);
  }
}
#endif

// To standard error (handle 2, the console), a control byte as the record
// shows it: a '?'. Byte by byte: these are a line or two at most.
void WriteErrorBytes(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) {
    char b = static_cast<unsigned char>(bytes[i]) < 0x20 ? '?' : bytes[i];
    int error = 0;
    WriteFile(2, &b, 1, error);
  }
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

PlatformStart StartPlatform(void (*show)()) {
  PlatformStart start;
  // The screen is drawn either way; plain output is the record's.
  start.output = StandardOutputIsConsole() ? ConsoleOutput::kScreen : ConsoleOutput::kPlain;
  DosRegisters r;
  r.eax = 0x0F00;
  DosInt10(&r);
  unsigned segment = VideoSegmentForMode(Byte(r.eax, 0), Byte(r.eax, 8));
  unsigned page = Byte(r.ebx, 8);
  if (segment == 0) {
    // Graphics or 40 columns: the colour text mode every VGA has.
    DosRegisters set;
    set.eax = 0x0003;
    DosInt10(&set);
    segment = 0xB800;
    page = 0;
  }
  g_screen.segment = segment;
  g_screen.page = page;
  unsigned short page_offset = 0;
  FarRead(0x0040, 0x004E, &page_offset, sizeof page_offset);
  g_screen.page_offset = page_offset;

  // The colours the user's screen is in: the cell under the cursor, without
  // the blink bit.
  DosRegisters under;
  under.eax = 0x0800;
  under.ebx = static_cast<unsigned long>(page) << 8;
  DosInt10(&under);
  start.attribute = static_cast<unsigned char>(Byte(under.eax, 8) & 0x7Fu);

  // The cursor's shape, read after any mode change: 0040:0060 holds its end
  // line, 0040:0061 its start line.
  unsigned char shape[2] = {7, 6};
  FarRead(0x0040, 0x0060, shape, sizeof shape);
  g_screen.cursor_end = shape[0];
  g_screen.cursor_start = shape[1];

  // Breaks are ours for the run, and critical errors fail the call instead
  // of asking. DOS puts 22h-24h back from the PSP at the end; 1Bh is ours to
  // put back.
  g_screen.old_ctrl_break = GetVector(0x1B);
  SetVector(0x1B, OwnVector(DosBreakHandler));
  SetVector(0x23, OwnVector(DosBreakHandler));
  SetVector(0x24, OwnVector(DosCriticalHandler));
  g_screen.started = true;
  g_screen.show = show;
  return start;
}

bool PresentConsole(const ConsoleFrame& c) {
  FlushRecord();
  // Shown before every read of the log: a model that did not change since
  // costs nothing (each look at video memory is a far copy of 4,000 bytes).
  int cursor_at = ((Clamp(c.cursor_row, 1, kScreenRows) - 1) << 8) | (Clamp(c.cursor_column, 1, kScreenColumns) - 1);
  if (!c.changed && c.bells == 0 && cursor_at == g_screen.cursor_at &&
      (c.cursor_visible ? 1 : 0) == g_screen.cursor_shown) {
    return true;
  }
  if (g_screen.started && c.output != ConsoleOutput::kModelOnly) {
    // Compared with what video memory holds, not with what we last wrote:
    // whatever DOS printed (a "^C") is put right as well.
    Cell shown[kScreenColumns];
    for (int row = 0; row < kScreenRows; ++row) {
      unsigned offset = g_screen.page_offset + static_cast<unsigned>(row * kRowBytes);
      FarRead(g_screen.segment, offset, shown, sizeof shown);
      int end = 0;
      for (int from = 0;; from = end) {
        int start = NextChangedRun(c.cells[row], shown, from, kScreenColumns, end);
        if (start < 0) break;
        FarWrite(g_screen.segment, offset + static_cast<unsigned>(start * 2), &c.cells[row][start],
                 static_cast<unsigned>((end - start) * 2));
      }
    }

    DosRegisters at;
    at.eax = 0x0200;
    at.ebx = static_cast<unsigned long>(g_screen.page) << 8;
    at.edx = static_cast<unsigned long>(cursor_at);
    DosInt10(&at);
    g_screen.cursor_at = cursor_at;

    int visible = c.cursor_visible ? 1 : 0;
    if (visible != g_screen.cursor_shown) {
      SetCursorShape(CursorShape(c.cursor_visible, g_screen.cursor_start, g_screen.cursor_end));
      g_screen.cursor_shown = visible;
    }

    for (int i = 0; i < c.bells; ++i) {
      DosRegisters bell;  // the BIOS teletype: a bell, even with output redirected
      bell.eax = 0x0E07;
      bell.ebx = static_cast<unsigned long>(g_screen.page) << 8;
      DosInt10(&bell);
    }
  }
  return true;
}

// A control byte from the log never reaches the record as it is: TYPE
// would stop at a Ctrl-Z, ANSI.SYS act on an ESC, a BEL sound. The Linux
// program shows such bytes as glyphs; the record shows a '?'.
void WritePlainText(const char* cp437, int length) {
  for (int i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(cp437[i]);
    RecordByte(b < 0x20 ? '?' : static_cast<char>(b));
  }
}

void EndPlainLine() {
  RecordByte('\r');
  RecordByte('\n');
}

bool TakeBreak() {
  PeekKeyboard();
  return TakeBreakFlag() != 0;
}

int WaitMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return 0;
  long need = TicksToWaitFor(milliseconds);
  long start = BiosTicks();
  for (;;) {
    long gone = TicksBetween(start, BiosTicks());
    if (gone >= need) return 0;
    if (BreakPending()) {
      long left = milliseconds - MillisecondsForTicks(gone);
      return left < 1 ? 1 : static_cast<int>(left);
    }
    // Until the next interrupt: the timer's comes 18.2 times a second.
    asm volatile("sti\n\thlt");
  }
}

void FinishProcess(int code) {
  ReleaseFileLocks();
  CloseOpenFiles();
#ifdef DAYROLL_DOS_STACK_PROBE
  ReportStackDepth();
#endif
  if (g_screen.started) {
    if (g_screen.show != nullptr) g_screen.show();
    // The user's cursor as it was, whatever the model left it as.
    SetCursorShape((g_screen.cursor_start << 8) | g_screen.cursor_end);
    SetVector(0x1B, g_screen.old_ctrl_break);
  }
  // The last call on handle 1 a seek, never a write (the --help text's):
  // DOSBox-X closes a folder's file whose last call was a write by running
  // DOS calls of its own (the date for the file's time) from inside AH=4Ch,
  // and its WebAssembly build, where the DOS suites run, crashes there now
  // and again.
  SeekStandardOutput();
  DosRegisters r;
  r.eax = 0x4C00u | (static_cast<unsigned>(code) & 0xFFu);
  DosInt21(&r);
  for (;;) asm volatile("hlt");  // AH=4Ch does not come back
}

// Known where the kernel tells which file a handle reached (ReadFileFacts).
// A failure to tell is no identity: DOS's answers here are no I/O.
bool ReadOutputFacts(FileFacts& facts, int& error) {
  error = 0;
  int ignored = 0;
  return ReadFileFacts(1, facts, ignored) && facts.identity_known;
}

// The screen is drawn where a line to standard error (the console) would
// go, so such a line is written only once the run shows no screen: after
// the record is left out of one of the run's files (the line said at once,
// not `at_end`), when the console is shown nowhere.
void WriteErrorLine(const char* what, int what_length, const char* why, int why_length, bool at_end) {
  if (!at_end) g_screen.hidden = true;
  if (!g_screen.hidden) return;
  WriteErrorBytes("dayroll: ", 9);
  WriteErrorBytes(what, what_length);
  if (why_length > 0) WriteErrorBytes(": ", 2);
  WriteErrorBytes(why, why_length);
  int error = 0;
  WriteFile(2, "\r\n", 2, error);
}
