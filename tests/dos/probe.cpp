// PROBE.COM: the DOS runtime and platform layer on their own, without the
// core. It draws a screen, works a file through create, write, append and
// read, reads the clock, waits, divides 64-bit numbers, and ends with the
// code given as its first argument. What it found goes into PROBE.OUT, one
// "name: value" line each, for the DOSBox test to check.
//
// Usage: PROBE EXIT-CODE [WORDS...]
#include "platform/dos/dos_calls.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "text/clock.h"

namespace {

Console g_console;

// The core's console.cpp is not linked in: the probe draws into the model
// itself and hands it to the platform as the core would.
void Present(Console& c) {
  ConsoleFrame f;
  f.cells = c.cells;
  f.cursor_column = c.left + c.x - 1;
  f.cursor_row = c.top + c.y - 1;
  f.cursor_visible = c.cursor_visible;
  f.bells = c.bells;
  f.changed = c.dirty;
  f.output = c.output;
  if (PresentConsole(f)) {
    c.bells = 0;
    c.dirty = false;
  }
}

struct Line {
  char bytes[200];
  int length = 0;
};

void Add(Line& l, const char* s) {
  while (*s != '\0' && l.length < static_cast<int>(sizeof l.bytes)) l.bytes[l.length++] = *s++;
}

void AddBytes(Line& l, const char* s, long n) {
  for (long i = 0; i < n && l.length < static_cast<int>(sizeof l.bytes); ++i) l.bytes[l.length++] = s[i];
}

// Decimal through 64-bit division on purpose: the runtime's __divdi3 and
// __moddi3 do the work.
void AddNumber(Line& l, long long n) {
  char digits[24];
  int count = 0;
  bool negative = n < 0;
  do {
    long long digit = n % 10;
    digits[count++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    n /= 10;
  } while (n != 0);
  if (negative) Add(l, "-");
  while (count > 0) AddBytes(l, &digits[--count], 1);
}

void AddTwo(Line& l, int n) {
  char two[2] = {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
  AddBytes(l, two, 2);
}

int ParseNumber(const char* s) {
  int n = 0;
  while (*s >= '0' && *s <= '9') n = n * 10 + (*s++ - '0');
  return n;
}

// One line of PROBE.OUT, appended, so every line is also a test of kAppend.
void Report(const Line& l) {
  int error = 0;
  int h = OpenFile("PROBE.OUT", FileMode::kAppend, error);
  if (h < 0) return;
  WriteFile(h, l.bytes, l.length, error);
  WriteFile(h, "\r\n", 2, error);
  CloseFile(h, error);
}

void Report(const char* name, const char* value) {
  Line l;
  Add(l, name);
  Add(l, ": ");
  Add(l, value);
  Report(l);
}

void ReportNumber(const char* name, long long value) {
  Line l;
  Add(l, name);
  Add(l, ": ");
  AddNumber(l, value);
  Report(l);
}

void Put(Console& c, int row, int column, const char* text, unsigned char attribute) {
  for (int col = column; *text != '\0' && col <= kScreenColumns; ++col) {
    c.cells[row - 1][col - 1] = Cell{static_cast<unsigned char>(*text++), attribute};
  }
}

// What the file holds now, at most 200 bytes of it.
Line ReadBack(const char* path, int& error) {
  Line l;
  int h = OpenFile(path, FileMode::kRead, error);
  if (h < 0) return l;
  long got = 0;
  while ((got = ReadFile(h, l.bytes + l.length, static_cast<long>(sizeof l.bytes) - l.length, error)) > 0) {
    l.length += static_cast<int>(got);
  }
  CloseFile(h, error);
  return l;
}

// Puts a key into the BIOS keyboard buffer, as if typed (int 16h AH=05h).
void TypeKey(unsigned scan_and_char) {
  DosRegisters r;
  r.eax = 0x0500;
  r.ecx = scan_and_char;
  DosInt16(&r);
}

// The key waiting in the BIOS buffer (taken out of it), or 0xFFFF for none.
unsigned TakeKey() {
  DosRegisters r;
  r.eax = 0x0100;
  DosInt16(&r);
  if ((r.flags & kZeroFlag) != 0) return 0xFFFF;
  r.eax = 0x0000;
  DosInt16(&r);
  return static_cast<unsigned>(r.eax & 0xFFFFu);
}

void ProbeBreaks() {
  // A Ctrl-C typed: one break, taken once.
  TypeKey(0x2E03);
  int first = TakeBreak() ? 1 : 0;
  int second = TakeBreak() ? 1 : 0;
  Line l;
  Add(l, "ctrl-c-key: ");
  AddNumber(l, first);
  Add(l, " ");
  AddNumber(l, second);
  Add(l, TakeKey() == 0xFFFF ? " consumed" : " left");
  Report(l);

  // Any other key is no break, and stays for whoever reads the keyboard.
  TypeKey(0x1E41);
  int other = TakeBreak() ? 1 : 0;
  Line k;
  Add(k, "other-key: ");
  AddNumber(k, other);
  Add(k, TakeKey() == 0x1E41 ? " kept" : " lost");
  Report(k);

  // The BIOS's Ctrl-Break comes through int 1Bh.
  asm volatile("int $0x1b");
  ReportNumber("ctrl-break", TakeBreak() ? 1 : 0);

  // DOS's own Ctrl-C check (int 21h AH=0Bh looks at the keyboard) calls
  // int 23h, and the program goes on.
  TypeKey(0x2E03);
  DosRegisters status;
  status.eax = 0x0B00;
  DosInt21(&status);
  ReportNumber("dos-ctrl-c", TakeBreak() ? 1 : 0);
  ReportNumber("dos-ctrl-c-again", TakeBreak() ? 1 : 0);

  // A break cuts a wait short, and is still there to take.
  TypeKey(0x2E03);
  long before = ClockStamp();
  int left = WaitMilliseconds(2000);
  long ticks = ClockStamp() - before;
  Line w;
  Add(w, "wait-break: ");
  Add(w, left > 1800 && left <= 2000 ? "left-most" : "left-wrong");
  Add(w, " ");
  AddNumber(w, ticks);
  Add(w, " ");
  AddNumber(w, TakeBreak() ? 1 : 0);
  Report(w);

  // The critical-error handler: "fail" where the caller allows it, else
  // "ignore".
  unsigned ax = 0;
  asm volatile("int $0x24" : "=a"(ax) : "a"(0x3800u) : "memory");
  ReportNumber("critical-fail-allowed", ax & 0xFF);
  asm volatile("int $0x24" : "=a"(ax) : "a"(0x3000u) : "memory");
  ReportNumber("critical-fail-refused", ax & 0xFF);
}

void ProbeFiles() {
  int error = 0;
  // Create (and truncate), write, close; append; write nothing; read back.
  int h = OpenFile("PROBE.DAT", FileMode::kCreate, error);
  bool ok = h >= 0 && WriteFile(h, "first\r\n", 7, error) && CloseFile(h, error);
  h = OpenFile("PROBE.DAT", FileMode::kAppend, error);
  ok = ok && h >= 0 && WriteFile(h, "second\r\n", 8, error) && WriteFile(h, "", 0, error) && CloseFile(h, error);
  Line back = ReadBack("PROBE.DAT", error);
  Line l;
  Add(l, "readback: ");
  Add(l, ok ? "ok " : "failed ");
  AddNumber(l, back.length);
  Add(l, " ");
  for (int i = 0; i < back.length; ++i) Add(l, back.bytes[i] == '\r' ? "\\r" : back.bytes[i] == '\n' ? "\\n" : "");
  Report(l);
  Line content;
  for (int i = 0; i < back.length; ++i) {
    if (back.bytes[i] != '\r' && back.bytes[i] != '\n') AddBytes(content, &back.bytes[i], 1);
    else if (back.bytes[i] == '\n') Add(content, "|");
  }
  content.bytes[content.length] = '\0';
  Report("content", content.length < static_cast<int>(sizeof content.bytes) ? content.bytes : "?");

  // A missing file can be neither read nor appended to (and is not created).
  int missing = 0;
  Report("missing-read", OpenFile("NOSUCH.TXT", FileMode::kRead, missing) < 0 ? ErrorText(missing) : "opened");
  Report("missing-append", OpenFile("NOSUCH.TXT", FileMode::kAppend, missing) < 0 ? ErrorText(missing) : "opened");
  Report("missing-after", OpenFile("NOSUCH.TXT", FileMode::kRead, missing) < 0 ? "absent" : "created");
  Report("missing-dir", OpenFile("NODIR\\X.TXT", FileMode::kCreate, missing) < 0 ? ErrorText(missing) : "created");
  // A directory is not a file to read.
  Report("directory-read", OpenFile("SUBDIR", FileMode::kRead, missing) < 0 ? ErrorText(missing) : "opened");

  // kWrite: written from the start, not emptied; created when missing;
  // EmptyFile empties it.
  h = OpenFile("PROBE.DAT", FileMode::kWrite, error);
  ok = h >= 0 && WriteFile(h, "FIRST", 5, error) && CloseFile(h, error);
  back = ReadBack("PROBE.DAT", error);
  back.bytes[back.length] = '\0';
  Report("write-over", ok && back.length == 15 && back.bytes[0] == 'F' && back.bytes[5] == '\r' ? "ok" : "wrong");
  h = OpenFile("WRITE.NEW", FileMode::kWrite, error);
  ok = h >= 0 && WriteFile(h, "new", 3, error) && CloseFile(h, error);
  Report("write-new", ok && ReadBack("WRITE.NEW", error).length == 3 ? "ok" : "wrong");
  h = OpenFile("WRITE.NEW", FileMode::kWrite, error);
  ok = h >= 0 && WriteFile(h, "xy", 2, error) && EmptyFile(h, error) && WriteFile(h, "z", 1, error) &&
       CloseFile(h, error);
  back = ReadBack("WRITE.NEW", error);
  Report("emptied", ok && back.length == 1 && back.bytes[0] == 'z' ? "ok" : "wrong");
  // Emptied with a lower handle free: where the file must be created again,
  // DOS hands out that one, and the caller's handle must still be the file.
  int below = OpenFile("PROBE.DAT", FileMode::kRead, error);
  h = OpenFile("WRITE.NEW", FileMode::kWrite, error);
  ok = below >= 0 && h > below && WriteFile(h, "longer text", 11, error) && CloseFile(below, error) &&
       EmptyFile(h, error) && WriteFile(h, "w", 1, error) && CloseFile(h, error);
  back = ReadBack("WRITE.NEW", error);
  Report("emptied-renumbered", ok && back.length == 1 && back.bytes[0] == 'w' ? "ok" : "wrong");
  h = OpenFile("NUL", FileMode::kWrite, error);
  Report("empty-device", h >= 0 && EmptyFile(h, error) && CloseFile(h, error) ? "ok" : ErrorText(error));
  // SyncFile: a file's bytes committed and still there; a device has none.
  h = OpenFile("SYNC.DAT", FileMode::kCreate, error);
  ok = h >= 0 && WriteFile(h, "sync", 4, error) && SyncFile(h, error) && CloseFile(h, error);
  Report("synced", !ok ? ErrorText(error) : ReadBack("SYNC.DAT", error).length == 4 ? "ok" : "wrong");
  h = OpenFile("NUL", FileMode::kWrite, error);
  Report("sync-device", h >= 0 && SyncFile(h, error) && CloseFile(h, error) ? "ok" : ErrorText(error));

  // The lock: what this DOS has (SHARE or none), and a second handle on the
  // same file finds it busy when locks exist.
  h = OpenFile("PROBE.DAT", FileMode::kRead, error);
  LockResult lock = LockFile(h, false, error);
  const char* names[] = {"taken", "busy", "unsupported", "failed"};
  Report("lock", names[static_cast<int>(lock)]);
  int other = OpenFile("PROBE.DAT", FileMode::kRead, error);
  Report("lock-other", names[static_cast<int>(LockFile(other, false, error))]);
  CloseFile(other, error);
  // Left locked: FinishProcess gives it back.

  Report("same-file", SameFile("PROBE.DAT", ".\\probe.dat") && SameFile("PROBE.DAT", "SUBDIR\\..\\PROBE.DAT") &&
                              SameFile("PROBE.DAT", "C:\\PROBE.DAT")
                          ? "yes"
                          : "no");
  Report("other-file", SameFile("PROBE.DAT", "PROBE.OUT") ? "yes" : "no");
  Report("missing-file", SameFile("NOSUCH.TXT", "NOSUCH.TXT") ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  int code = argc > 1 ? ParseNumber(argv[1]) : 0;
  int error = 0;
  int h = OpenFile("PROBE.OUT", FileMode::kCreate, error);
  if (h >= 0) CloseFile(h, error);

  Line args;
  Add(args, "args: ");
  AddNumber(args, argc);
  for (int i = 0; i < argc; ++i) {
    Add(args, " [");
    Add(args, argv[i]);
    Add(args, "]");
  }
  Add(args, argv[argc] == nullptr ? " null" : " not-null");
  Report(args);

  PlatformStart start = StartPlatform(nullptr);
  g_console.output = start.output;
  g_console.attribute = start.attribute;
  ReportNumber("start-attribute", g_console.attribute);
  Console& c = g_console;
  for (auto& row : c.cells) {
    for (auto& cell : row) cell = Cell{' ', 0x17};
  }
  Put(c, 1, 1, "DAYROLL PROBE", 0x1E);
  Put(c, 25, 70, "bottom-right", 0x4F);
  c.cells[12][40] = Cell{0xB2, 0x2A};  // a CP437 block, green on green
  c.x = 10;
  c.y = 5;
  c.cursor_visible = false;
  c.bells = 1;
  Present(c);
  ReportNumber("bells-after", c.bells);
  Report("dirty-after", c.dirty ? "true" : "false");

  ClockReading now;
  ReadClock(now);
  Line clock;
  Add(clock, "clock: ");
  AddNumber(clock, now.year);
  Add(clock, "-");
  AddTwo(clock, now.month);
  Add(clock, "-");
  AddTwo(clock, now.day);
  Add(clock, " ");
  AddTwo(clock, now.hour);
  Add(clock, ":");
  AddTwo(clock, now.minute);
  Add(clock, ":");
  AddTwo(clock, now.second);
  Add(clock, ".");
  AddTwo(clock, now.hundredths);
  Report(clock);
  Put(c, 2, 1, clock.bytes + 7, 0x1F);  // the date as text, on screen too
  c.cells[1][clock.length - 7].glyph = ' ';

  // A wait of 550 ms is eleven ticks and the one under way; the stamp
  // counts them.
  long before = ClockStamp();
  int left = WaitMilliseconds(550);
  long after = ClockStamp();
  ReportNumber("wait-left", left);
  ReportNumber("wait-ticks", after - before);
  ReportNumber("wait-zero", WaitMilliseconds(0));
  ReportNumber("break", TakeBreak() ? 1 : 0);

  ProbeFiles();
  ProbeBreaks();

  long size = 0;
  LogReadBuffer(size);
  ReportNumber("log-buffer", size);
  ReportNumber("divide", 1234567890123456789LL / 1000000007LL);
  ReportNumber("modulo", -1234567890123456789LL % 1000000007LL);
  unsigned long long big = 0xFEDCBA9876543210ULL;
  ReportNumber("unsigned", static_cast<long long>(big / 0x12345ULL));
  char overlap[] = "abcdefgh";
  __builtin_memmove(overlap + 2, overlap, 5);
  Report("memmove", overlap);

  Put(c, 3, 1, "done", 0x1A);
  c.cursor_visible = true;
  Present(c);
  FinishProcess(code);
}
