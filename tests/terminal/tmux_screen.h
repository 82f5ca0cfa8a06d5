// Driving dayroll in a real terminal emulator (tmux) and reading back what
// the terminal shows, cell by cell, with its colours. The one reader of a
// tmux screen: the tests that are not C++ and scripts/pictures.sh use it
// through dayroll_test_tmux_screen (tmux_screen_tool.cpp).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ansi_reader.h"

namespace term {

// Colour indexes as support/ansi_reader.h numbers them.
constexpr int kDefaultColour = ansi::kDefaultColour;  // or a cell nothing was written to
constexpr int kOtherColour = ansi::kOtherColour;
constexpr int kAnsiBlack = 0, kAnsiRed = 1, kAnsiBlue = 4, kAnsiGrey = 7, kAnsiBrightCyan = 14,
              kAnsiWhite = 15;

struct ScreenCell {
  std::string glyph = " ";  // one character, UTF-8
  int fg = kDefaultColour;  // bold with 30-37 counts as the bright colour
  int bg = kDefaultColour;
  bool written = false;     // false: beyond what tmux reported for the line
};

struct Screen {
  int columns = 0;
  int rows = 0;
  std::vector<ScreenCell> cells;  // row-major
};

// Turns `tmux capture-pane -p -e -N` output into cells. The SGR state runs
// on from one line to the next, as tmux writes it.
Screen ParseCapture(std::string_view capture, int columns, int rows);

// 1-based, like the console. Outside the screen: a blank unwritten cell.
const ScreenCell& CellAt(const Screen& s, int column, int row);
// Columns `from`..`to` of `row` as UTF-8.
std::string RowText(const Screen& s, int row, int from, int to);
std::string RowText(const Screen& s, int row);
// The whole screen as text, one line per row, for failure messages.
std::string Dump(const Screen& s);
// The screen as the tests outside C++ read it (dayroll_test_tmux_screen's
// form): a line per row, the row's written cells as UTF-8 glyphs, a tab,
// then two characters per cell, its foreground and background as a hex
// digit of ansi_reader.h's 16 colours ('-' the terminal's default colour,
// '?' one beyond the 16).
std::string ScreenForm(const Screen& s);

struct CommandResult {
  int status = -1;  // exit code, or 128 + signal
  std::string out;
  std::string err;
};

// Runs `program` with `args` and collects what it prints.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args);

// A tmux server of its own (socket in a private directory), one session,
// one pane. The server is killed when the object goes.
struct TmuxPane {
  explicit TmuxPane(std::filesystem::path socket_path);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;
  std::filesystem::path socket;
  int columns = 80;
  int rows = 25;
  bool started = false;
};

// tmux with this pane's socket and no configuration file.
CommandResult Tmux(const TmuxPane& pane, const std::vector<std::string>& args);
// Starts the session `columns` x `rows`, running `argv` in `directory`.
void StartPane(TmuxPane& pane, const std::filesystem::path& directory, int columns, int rows,
               const std::vector<std::string>& argv);
Screen Capture(const TmuxPane& pane);
// A tmux format (#{cursor_flag}, #{pane_title}, ...) for the pane.
std::string Display(const TmuxPane& pane, const std::string& format);
void Resize(TmuxPane& pane, int columns, int rows);

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWaitLimit{20000};  // generous: a loaded two-core CI machine

// Polls until `ready` is true, returning true, or until `limit` has passed.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = kWaitLimit);

// Captures until `ready(screen)` holds; returns the last capture either way
// and sets `ok`.
Screen WaitForScreen(const TmuxPane& pane, const std::function<bool(const Screen&)>& ready, bool& ok,
                     std::chrono::milliseconds limit = kWaitLimit);

// The first process whose parent is `parent`, or -1.
pid_t ChildOf(pid_t parent);

}  // namespace term
