// dayroll-view: shows the board's display files as a caller sees them.
// Usage: dayroll-view [--help] [--version] [--] FILE...
//
// On a terminal it draws on the same 80 x 25 console, through the same
// renderer, as dayroll. Otherwise it writes the files as UTF-8 text with SGR
// colour codes, line by line.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dayroll_version.h"

#include "platform/platform.h"
#include "platform/posix/posix.h"
#include "screen/console.h"
#include "text/text_file.h"
#include "view/ansi_text.h"
#include "view/view_file.h"

namespace {

constexpr std::string_view kUsage =
    "usage: dayroll-view FILE...\n"
    "Try 'dayroll-view --help' for more information.\n";

constexpr std::string_view kHelp =
    "Usage: dayroll-view [OPTION]... [--] FILE...\n"
    "Show the board's display files (CP437 text with @-codes such as @1E@,\n"
    "@CLS@ and @PAUSE@) one after another, as a caller sees them: on a\n"
    "terminal on an 80 x 25 colour screen, otherwise as UTF-8 text with ANSI\n"
    "colour codes, line by line.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "An argument after -- is a file even when it starts with '-'.\n"
    "\n"
    "Exit status: 0 when every file was shown, 1 when a file could not be\n"
    "read (the others are still shown), 255 when interrupted by Ctrl-C.\n"
    "\n"
    "Full documentation: man dayroll-view\n";

constexpr std::string_view kVersion =
    "dayroll-view (dayroll) " DAYROLL_VERSION "\n"
    "Copyright (c) 2026 The dayroll authors\n"
    "License MIT: see /usr/share/doc/dayroll/copyright.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// A name from the command line as messages show it: a control byte (an
// escape in a hostile file name) as '?', as ls -q shows it, so that no name
// can drive the terminal.
std::string Printable(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return out;
}

// What the arguments ask for: the files to show, or an answer and an exit.
struct Arguments {
  std::vector<const char*> files;
  bool answered = false;  // --help, --version or a bad option: exit with `code`
  int code = 0;
};

// As GNU tools do: the options may stand anywhere before "--", and the first
// one that asks for an answer wins.
Arguments ReadArguments(int argc, char** argv) {
  Arguments a;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (options && std::strcmp(arg, "--") == 0) {
      options = false;
    } else if (options && arg[0] == '-' && arg[1] != '\0') {
      a.answered = true;
      if (std::strcmp(arg, "--help") == 0) {
        WriteAllBytes(STDOUT_FILENO, kHelp);
      } else if (std::strcmp(arg, "--version") == 0) {
        WriteAllBytes(STDOUT_FILENO, kVersion);
      } else {
        std::string message = "dayroll-view: unrecognized option '";
        message += Printable(arg);
        message += "'\n";
        message.append(kUsage.substr(kUsage.find('\n') + 1));
        WriteAllBytes(STDERR_FILENO, message);
        a.code = 1;
      }
      return a;
    } else {
      a.files.push_back(arg);
    }
  }
  return a;
}

// On a terminal the screen belongs to the console until the end: messages
// wait until the terminal is restored, then go to standard error.
std::string g_deferred_messages;

void WriteDeferredMessages() {
  if (!g_deferred_messages.empty()) WriteAllBytes(STDERR_FILENO, g_deferred_messages);
}

void Report(ViewTarget& target, std::string_view name, std::string_view reason) {
  std::string message = "dayroll-view: ";
  message += Printable(name);
  message += ": ";
  message.append(reason);
  message += '\n';
  if (target.console != nullptr) {
    g_deferred_messages += message;
    return;
  }
  WriteAnsiOut(target, true);  // the lines before it come first in a shared stream
  WriteAllBytes(STDERR_FILENO, message);
}

// Returns true when the file was shown to its end.
bool ShowNamedFile(ViewTarget& target, const char* name) {
  int fd = OpenForReading(name);
  if (fd < 0) {
    Report(target, name, std::strerror(errno));
    return false;
  }
  int error = ShowDisplayFile(target, fd);
  close(fd);
  if (error != 0) {
    Report(target, name, std::strerror(error));
    return false;
  }
  return true;
}

// The rows the text scrolls in: the screen's 25, or the terminal's own when
// it has fewer (80 x 24 is common), or the last line and a pause's prompt
// would sit below what it shows.
int TextRows() {
  int columns = 0, rows = 0;
  AskTerminalSize(columns, rows);
  return rows < kScreenRows ? rows : kScreenRows;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args = ReadArguments(argc, argv);
  if (args.answered) return args.code;
  if (args.files.empty()) {
    WriteAllBytes(STDERR_FILENO, kUsage);
    return 1;
  }

  ViewTarget target;
  int code = 0;
  if (!isatty(STDOUT_FILENO)) {
    AnsiText text;
    target.text = &text;
    for (const char* name : args.files) {
      if (!ShowNamedFile(target, name)) code = 1;
    }
    AnsiFinish(text);
    WriteAnsiOut(target, true);
    if (target.write_error != 0) {
      std::string message = "dayroll-view: standard output: ";
      message += std::strerror(target.write_error);
      message += '\n';
      WriteAllBytes(STDERR_FILENO, message);
      code = 1;
    }
    return code;
  }

  // Registered before the console's own exit hook, so it runs after it.
  std::atexit(WriteDeferredMessages);
  static Console c;
  StartConsole(c);
  target.console = &c;
  target.pause.wait = isatty(STDIN_FILENO) != 0;
  target.pause.key_fd = STDIN_FILENO;
  SetWindow(c, 1, 1, kScreenColumns, TextRows());
  for (const char* name : args.files) {
    if (!ShowNamedFile(target, name)) code = 1;
  }
  // The shell's prompt starts on a line of its own.
  if (CursorColumn(c) != 1) LineBreak(c);
  EndProcess(code);
}
