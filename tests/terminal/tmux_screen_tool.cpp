// dayroll_test_tmux_screen: tmux_screen.h's reader of a tmux screen for the
// tests that are not C++ (tests/view/publish_test.py) and scripts/pictures.sh,
// so that every test reads a terminal's cells and colours one way.
//
//   dayroll_test_tmux_screen SOCKET start DIRECTORY COMMAND [ARGUMENT...]
//       a tmux server of its own at SOCKET, one 80 x 25 pane running
//       COMMAND in DIRECTORY; the pane stays when the command has ended
//   dayroll_test_tmux_screen SOCKET show [TEXT]
//       prints the screen (once it shows TEXT somewhere in a row)
//   dayroll_test_tmux_screen SOCKET end
//       waits until the command has ended and tmux has taken in all it
//       wrote; prints its exit code
//   dayroll_test_tmux_screen SOCKET keys KEY...
//       tmux send-keys
//   dayroll_test_tmux_screen SOCKET stop
//       ends the server
//   dayroll_test_tmux_screen read COLUMNS
//       the screen of the text with colours on standard input (as tmux
//       capture-pane -e or dayroll-view writes it), a row a line
//
// The screen is printed in ScreenForm's form (tmux_screen.h). A wait gives
// up after term::kWaitLimit: exit 1, the last screen on standard error.
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "terminal/tmux_screen.h"

namespace {

// The title the pane's shell sets after the command: it comes through the
// terminal behind all that the command wrote.
constexpr char kEnded[] = "command ended ";
// `sh -c` around the command, for the title; the pane then lives on (a
// while, should nobody stop the server) to be read.
constexpr char kShell[] = "\"$@\"; printf '\\033]2;command ended %d\\033\\\\' $?; exec sleep 600";

int Usage() {
  std::cerr << "usage: dayroll_test_tmux_screen SOCKET start DIRECTORY COMMAND [ARGUMENT...]\n"
               "       dayroll_test_tmux_screen SOCKET show [TEXT] | end | keys KEY... | stop\n"
               "       dayroll_test_tmux_screen read COLUMNS\n";
  return 2;
}

// The pane of a server started before.
void Attach(term::TmuxPane& pane) {
  pane.columns = std::stoi(term::Display(pane, "#{pane_width}"));
  pane.rows = std::stoi(term::Display(pane, "#{pane_height}"));
}

bool Shows(const term::Screen& s, const std::string& text) {
  for (int y = 1; y <= s.rows; ++y) {
    if (term::RowText(s, y).find(text) != std::string::npos) return true;
  }
  return false;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "read") {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    int rows = 0;
    for (char ch : text) rows += ch == '\n';
    std::cout << term::ScreenForm(term::ParseCapture(text, std::stoi(args[1]), rows));
    return 0;
  }
  if (args.size() < 2) return Usage();
  term::TmuxPane pane(args[0]);
  const std::string& verb = args[1];
  if (verb == "start" && args.size() >= 4) {
    std::vector<std::string> argv = {"sh", "-c", kShell, "sh"};
    argv.insert(argv.end(), args.begin() + 3, args.end());
    term::StartPane(pane, args[2], 80, 25, argv);
    pane.started = false;  // the server outlives this call
    return 0;
  }
  if (verb == "stop" && args.size() == 2) return term::Tmux(pane, {"kill-server"}).status == 0 ? 0 : 1;
  if (verb == "keys" && args.size() >= 3) {
    std::vector<std::string> keys = {"send-keys", "-t", "dr"};
    keys.insert(keys.end(), args.begin() + 2, args.end());
    return term::Tmux(pane, keys).status == 0 ? 0 : 1;
  }
  Attach(pane);
  if (verb == "end" && args.size() == 2) {
    std::string title;
    if (!term::WaitUntil([&] { return (title = term::Display(pane, "#{pane_title}")).rfind(kEnded, 0) == 0; })) {
      std::cerr << "the command did not end:\n" << term::Dump(term::Capture(pane));
      return 1;
    }
    std::cout << title.substr(sizeof kEnded - 1) << '\n';
    return 0;
  }
  if (verb == "show" && args.size() <= 3) {
    bool ok = true;
    term::Screen s = args.size() == 3 ? term::WaitForScreen(pane, [&](const term::Screen& c) { return Shows(c, args[2]); }, ok)
                                      : term::Capture(pane);
    if (!ok) {
      std::cerr << "the screen never showed '" << args[2] << "':\n" << term::Dump(s);
      return 1;
    }
    std::cout << term::ScreenForm(s);
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "dayroll_test_tmux_screen: " << e.what() << '\n';
    return 1;
  }
}
