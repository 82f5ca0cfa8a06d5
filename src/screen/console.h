// The PC text console: an 80 x 25 grid of cells (a CP437 byte and a colour
// attribute) with a current window, a cursor and the PC's colour attribute.
//
// The grid is the truth; tests read it. It knows nothing of escape codes:
// what reaches the real terminal is made by the renderer in terminal.cpp,
// and when standard output is not a terminal each message goes out as one
// plain UTF-8 line instead.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
// Light grey on black: what a PC console starts in, and what dayroll assumes
// because a terminal cannot tell the attribute under its cursor.
constexpr unsigned char kStartupAttribute = 0x07;

enum ConsoleColour : unsigned char {
  kBlack = 0,
  kBlue = 1,
  kRed = 4,
  kLightCyan = 11,
  kWhite = 15,
};

struct Cell {
  unsigned char glyph = ' ';
  unsigned char attribute = kStartupAttribute;
  bool operator==(const Cell&) const = default;
};

enum class ConsoleOutput {
  kModelOnly,  // tests: nothing leaves the process, delays do not wait
  kTerminal,   // the renderer keeps a terminal in step with the grid
  kPlain,      // one UTF-8 line per message, no drawing
};

// What the terminal is known to show, so only changed cells are sent.
struct TerminalView {
  int fd = 1;
  int columns = kScreenColumns;  // terminal size; cells beyond it are clipped
  int rows = kScreenRows;
  bool known = false;            // false: send every cell again
  Cell shown[kScreenRows][kScreenColumns]{};
  bool cursor_shown = true;
  int shown_x = -1, shown_y = -1;  // where the terminal's cursor is, screen coordinates
  int sent_attribute = -1;       // attribute of the last SGR sent, -1 unknown
  bool broken = false;           // a write failed: the console is no longer shown
};

struct PlainView {
  int fd = 1;
  std::string line;      // the message being written, CP437
  std::string pending;   // finished lines, UTF-8, not yet written
  bool broken = false;
};

struct Console {
  Cell cells[kScreenRows][kScreenColumns]{};
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;  // window, screen coordinates
  int x = 1, y = 1;  // cursor, relative to the window
  unsigned char attribute = kStartupAttribute;
  bool cursor_visible = true;
  int bells = 0;         // bells sounded and not yet passed on
  bool dirty = true;     // the grid changed since the terminal last saw it
  // Frames, fills and bars mean nothing outside a screen: while this is set,
  // what is written stays out of the plain output.
  bool decoration = false;
  ConsoleOutput output = ConsoleOutput::kModelOnly;
  TerminalView terminal;
  PlainView plain;
};

// Set from the SIGINT handler; the break is taken at the next write.
extern volatile std::sig_atomic_t g_console_break;
// Set once the process is ending: the exit hooks still write, but a break
// can no longer end the process a second time.
extern bool g_console_ending;

void SetWindow(Console& c, int x1, int y1, int x2, int y2);
void ClearWindow(Console& c);
void MoveCursor(Console& c, int column, int row);
void WriteText(Console& c, std::string_view cp437);
void LineBreak(Console& c);
// Ends a message left without its line break: a line break unless the
// cursor already stands at the start of a row.
void EndMessage(Console& c);
void TextColour(Console& c, int colour);
void TextBackground(Console& c, int colour);
void Delay(Console& c, int milliseconds);
void CursorVisibility(Console& c, bool visible);

// Takes a pending user break: "^C", a line break, exit code 255.
void PollBreak(Console& c);

// A descriptor that turns readable when a break arrives, so a wait for
// input can include it (poll); -1 when breaks are not being watched.
int BreakWakeFd();
// Makes that descriptor (StartConsole), and wakes it (the SIGINT handler;
// async-signal-safe).
void OpenBreakWake();
void WakeOnBreak();

// Sends whatever the terminal or the pipe has not seen yet. Called before
// the program waits (a delay, a read that may block) and when it ends.
void FlushConsole(Console& c);

// The screen coordinates of the cursor.
int CursorColumn(const Console& c);
int CursorRow(const Console& c);

// One screen row as CP437 bytes, and as UTF-8 (for tests and messages).
std::string RowBytes(const Console& c, int row);
std::string RowUtf8(const Console& c, int row);

// The process's own console: chooses terminal or plain output by isatty,
// installs the signal handlers, and makes every end of the process leave the
// terminal usable (cursor shown, colours reset, echo restored).
Console& StartConsole();

// Ends the process with `code`, through the exit hooks.
[[noreturn]] void EndProcess(int code);
// The code given to EndProcess, for the exit hooks (0 before).
int EndingExitCode();
