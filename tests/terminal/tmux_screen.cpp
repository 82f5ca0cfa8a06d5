/*
 * Runs tmux commands against a private socket and turns the captured text into a grid of cells
 * with glyphs and colours. StartPane creates the session named "dr", which the capture, display
 * and resize calls name as their target, so it has to exist before them. Capture parses with the
 * pane's recorded columns and rows, so these must match what tmux holds. Slow changes are met by
 * polling through WaitUntil.
 */
#include "terminal/tmux_screen.h"

#include "support/ansi_reader.h"
#include "support/e2e.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace term {

namespace {

const ScreenCell kOutside{};

char ColourDigit(int colour) {
  if (colour == kDefaultColour) return '-';
  if (colour < 0 || colour > 15) return '?';
  return "0123456789abcdef"[colour];
}

}  // namespace

Screen ParseCapture(std::string_view capture, int columns, int rows) {
  Screen s;
  s.columns = columns;
  s.rows = rows;
  s.cells.assign(static_cast<std::size_t>(columns * rows), ScreenCell{});
  ansi::SgrState sgr;
  int row = 0, column = 0;
  std::size_t i = 0;
  // Lines past the last row are dropped here, which keeps the cell index below in bounds.
  while (i < capture.size() && row < rows) {
    unsigned char ch = static_cast<unsigned char>(capture[i]);
    if (ch == '\n') {
      ++row;
      column = 0;
      ++i;
    } else if (ch == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      // A CSI sequence runs to its final byte, 0x40 to 0x7E. For ESC[0;93m, end stops on the m and
      // the parameters passed on are 0;93. Sequences with another final byte are skipped; an
      // unfinished one puts i past the end and so ends the loop.
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm') ansi::ApplySgr(sgr, ansi::SgrParameters(capture.substr(i + 2, end - i - 2)));
      i = end + 1;
    } else if (ch == 0x1B && i + 1 < capture.size() && capture[i + 1] == ']') {
      // A string (hyperlink and the like) up to BEL or ST.
      std::size_t end = i + 2;
      while (end < capture.size() && capture[end] != '\a' &&
             !(capture[end] == 0x1B && end + 1 < capture.size() && capture[end + 1] == '\\')) {
        ++end;
      }
      i = end + (end < capture.size() && capture[end] == '\a' ? 1 : 2);
    } else if (ch == 0x1B) {
      i += 2;
    } else {
      std::size_t len = ansi::Utf8Length(ch);
      // Characters beyond the last column are still consumed and counted, but not stored, so they
      // can't spill into the next row's cells.
      if (column < columns) {
        ScreenCell& cell = s.cells[static_cast<std::size_t>(row * columns + column)];
        cell.glyph = std::string(capture.substr(i, len));
        cell.fg = ansi::ShownForeground(sgr);
        cell.bg = sgr.bg;
        cell.written = true;
      }
      ++column;
      i += len;
    }
  }
  return s;
}

const ScreenCell& CellAt(const Screen& s, int column, int row) {
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return kOutside;
  return s.cells[static_cast<std::size_t>((row - 1) * s.columns + column - 1)];
}

std::string RowText(const Screen& s, int row, int from, int to) {
  std::string text;
  for (int x = from; x <= to; ++x) text += CellAt(s, x, row).glyph;
  return text;
}

std::string RowText(const Screen& s, int row) { return RowText(s, row, 1, s.columns); }

std::string Dump(const Screen& s) {
  std::string text;
  for (int y = 1; y <= s.rows; ++y) {
    if (y < 10) text += ' ';
    text += std::to_string(y) + "|" + RowText(s, y) + "|\n";
  }
  return text;
}

std::string ScreenForm(const Screen& s) {
  std::string form;
  for (int y = 1; y <= s.rows; ++y) {
    // ParseCapture fills a row from the left without gaps, so the first unwritten cell ends it.
    // Blanks that tmux reported count as written and are kept. Hi in white on blue comes out as
    // Hi, a tab and f4f4.
    int written = 0;
    while (written < s.columns && CellAt(s, written + 1, y).written) ++written;
    std::string colours;
    for (int x = 1; x <= written; ++x) {
      const ScreenCell& cell = CellAt(s, x, y);
      form += cell.glyph;
      colours += ColourDigit(cell.fg);
      colours += ColourDigit(cell.bg);
    }
    form += '\t' + colours + '\n';
  }
  return form;
}

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args) {
  e2e::StartOptions options;
  options.program = program;
  options.fake_time.clear();
  options.collect_stdout = true;
  // tmux hands its environment on to what runs in the pane.
  options.inherit_sanitizer_options = true;
  e2e::Child child;
  e2e::StartProgram(child, std::filesystem::current_path(), args, options);
  e2e::WaitExit(child, e2e::kNoLimit);
  return {child.exit_code, child.standard_output, child.output};
}

TmuxPane::TmuxPane(std::filesystem::path socket_path) : socket(std::move(socket_path)) {}

TmuxPane::~TmuxPane() {
  // started decides who ends the server: the command line tool clears it after StartPane so that
  // the session outlives its object.
  if (started) Tmux(*this, {"kill-server"});
}

CommandResult Tmux(const TmuxPane& pane, const std::vector<std::string>& args) {
  // The socket and configuration options belong to tmux itself, so they must come before the
  // command name in args.
  std::vector<std::string> argv = {"-S", pane.socket.string(), "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  if (std::string(DAYROLL_TMUX).empty()) throw std::runtime_error("tmux was not found when the build was configured");
  return RunCommand(DAYROLL_TMUX, argv);
}

void StartPane(TmuxPane& pane, const std::filesystem::path& directory, int columns, int rows,
               const std::vector<std::string>& argv) {
  // Run from inside another tmux, the server must still be a new one.
  unsetenv("TMUX");
  // -d creates the session without attaching a client, so no terminal is needed here. The -- ends
  // tmux's options, so a dash in argv reaches the program.
  std::vector<std::string> args = {"new-session", "-d", "-s", "dr", "-x", std::to_string(columns),
                                   "-y", std::to_string(rows), "-c", directory.string(), "--"};
  args.insert(args.end(), argv.begin(), argv.end());
  pane.started = true;  // a server may exist even if the command reports failure
  pane.columns = columns;
  pane.rows = rows;
  CommandResult r = Tmux(pane, args);
  if (r.status != 0) throw std::runtime_error("tmux new-session failed: " + r.err);
}

Screen Capture(const TmuxPane& pane) {
  // -e keeps the colour sequences and -N the trailing spaces; without -N, coloured blanks at the
  // end of a line would be missing from the cells.
  CommandResult r = Tmux(pane, {"capture-pane", "-p", "-e", "-N", "-t", "dr"});
  if (r.status != 0) throw std::runtime_error("tmux capture-pane failed: " + r.err);
  return ParseCapture(r.out, pane.columns, pane.rows);
}

std::string Display(const TmuxPane& pane, const std::string& format) {
  CommandResult r = Tmux(pane, {"display-message", "-p", "-t", "dr", format});
  if (r.status != 0) throw std::runtime_error("tmux display-message failed: " + r.err);
  while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
  return r.out;
}

void Resize(TmuxPane& pane, int columns, int rows) {
  CommandResult r =
      Tmux(pane, {"resize-window", "-t", "dr", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  if (r.status != 0) throw std::runtime_error("tmux resize-window failed: " + r.err);
  pane.columns = columns;
  pane.rows = rows;
  // tmux tells the pane's terminal (and so the program, by SIGWINCH) a
  // little after it has resized its own screen.
  std::string tty = Display(pane, "#{pane_tty}");
  bool told = WaitUntil([&] {
    // O_NOCTTY keeps the pane's terminal from becoming this process's controlling terminal. A
    // failed open counts as not ready and is tried again.
    int fd = open(tty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    winsize ws{};
    bool same = ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col == columns && ws.ws_row == rows;
    close(fd);
    return same;
  });
  if (!told) throw std::runtime_error("the pane's terminal never took the new size");
}

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  auto give_up = Clock::now() + limit;
  // The condition is tried before the clock is compared, so it runs at least once even with a
  // limit of zero.
  for (;;) {
    if (ready()) return true;
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Screen WaitForScreen(const TmuxPane& pane, const std::function<bool(const Screen&)>& ready, bool& ok,
                     std::chrono::milliseconds limit) {
  // Kept outside the lambda so that the screen that met the condition, or the last one before
  // giving up, is what the caller gets. An exception from Capture passes straight through and
  // leaves ok as it was.
  Screen last;
  ok = WaitUntil(
      [&] {
        last = Capture(pane);
        return ready(last);
      },
      limit);
  return last;
}

pid_t ChildOf(pid_t parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // pid (comm) state ppid ...; comm may hold spaces and parentheses.
    std::size_t close = text.rfind(')');
    // A process that went away since the listing gives no text and is skipped. Searching for the
    // last parenthesis makes 42 (a) b) S 7 parse as state S and parent 7.
    if (close == std::string::npos || close + 4 > text.size()) continue;
    char state = 0;
    long ppid = -1;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent) {
      return static_cast<pid_t>(std::stol(name));
    }
  }
  return -1;
}

}  // namespace term
