// dayroll-view: shows the board's display files as a caller sees them.
// Usage: dayroll-view FILE...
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

#include "platform/platform.h"
#include "platform/posix/posix.h"
#include "screen/console.h"
#include "text/text_file.h"
#include "view/ansi_text.h"
#include "view/view_file.h"

namespace {

constexpr std::string_view kUsage =
    "usage: dayroll-view FILE...\n"
    "Shows the board's display files (CP437, @-codes) as a caller sees them.\n";

// On a terminal the screen belongs to the console until the end: messages
// wait until the terminal is restored, then go to standard error.
std::string g_deferred_messages;

void WriteDeferredMessages() {
  if (!g_deferred_messages.empty()) WriteAllBytes(STDERR_FILENO, g_deferred_messages);
}

void Report(ViewTarget& target, std::string_view name, std::string_view reason) {
  std::string message = "dayroll-view: ";
  message.append(name);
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

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    WriteAllBytes(STDOUT_FILENO, kUsage);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--") == 0) first = 2;
  if (first >= argc) {
    WriteAllBytes(STDERR_FILENO, kUsage);
    return 1;
  }

  ViewTarget target;
  int code = 0;
  if (!isatty(STDOUT_FILENO)) {
    AnsiText text;
    target.text = &text;
    for (int i = first; i < argc; ++i) {
      if (!ShowNamedFile(target, argv[i])) code = 1;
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
  SetWindow(c, 1, 1, kScreenColumns, kScreenRows);
  for (int i = first; i < argc; ++i) {
    if (!ShowNamedFile(target, argv[i])) code = 1;
  }
  // The shell's prompt starts on a line of its own.
  if (CursorColumn(c) != 1) LineBreak(c);
  EndProcess(code);
}
