#include "view/view_console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/posix.h"

namespace {

// Bright white on black: readable whatever colour the file left set.
constexpr unsigned char kPromptAttribute = 0x0F;

struct SavedScreen {
  Cell cells[kScreenRows][kScreenColumns];
  int x, y;
  unsigned char attribute;
};

void Save(const Console& c, SavedScreen& s) {
  std::memcpy(s.cells, c.cells, sizeof s.cells);
  s.x = c.x;
  s.y = c.y;
  s.attribute = c.attribute;
}

void Restore(Console& c, const SavedScreen& s) {
  std::memcpy(c.cells, s.cells, sizeof s.cells);
  c.x = s.x;
  c.y = s.y;
  c.attribute = s.attribute;
  c.dirty = true;
}

// The terminal's modes while waiting: one key, no line editing, no echo.
// Signals stay on, so Ctrl-C still breaks.
bool EnterKeyMode(int fd, termios& saved) {
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return false;
  termios key = saved;
  key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  key.c_cc[VMIN] = 1;
  key.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &key);
  return true;
}

// A function or arrow key sends several bytes at once; the rest of them must
// not answer the next pause.
void DropRestOfKey(int fd, bool key_mode) {
  if (!key_mode) return;
  termios now{};
  if (tcgetattr(fd, &now) != 0) return;
  now.c_cc[VMIN] = 0;
  now.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &now);
  char rest[32];
  ssize_t ignored = read(fd, rest, sizeof rest);
  (void)ignored;
}

}  // namespace

void PauseForKey(Console& c, int key_fd) {
  // Only the job in the foreground can take a key: in the background the
  // change of modes and the read would stop the viewer where it stands, with
  // the terminal still set its way under the shell. There it goes on.
  // A terminal that is not the controlling one has no foreground to ask.
  pid_t foreground = isatty(key_fd) ? tcgetpgrp(key_fd) : -1;
  if (foreground >= 0 && foreground != getpgrp()) return;
  SavedScreen saved;
  Save(c, saved);
  c.attribute = kPromptAttribute;
  WriteText(c, kPausePrompt);

  termios modes{};
  bool key_mode = EnterKeyMode(key_fd, modes);
  char key = 0;
  ssize_t n = -1;
  // The wait shows the prompt; a break ends it with the screen put back first.
  while (WaitForInput(key_fd, OnBreak::kReturn)) {
    n = read(key_fd, &key, 1);
    if (n >= 0 || errno != EINTR) break;
  }
  if (n == 1 && key == '\x1b') DropRestOfKey(key_fd, key_mode);
  if (key_mode) tcsetattr(key_fd, TCSANOW, &modes);
  Restore(c, saved);
  PollBreak(c);  // a Ctrl-C while waiting ends the run here
  FlushConsole(c);
}

void ConsoleApply(Console& c, const DisplayToken& token, std::string_view bytes, const ViewPause& pause) {
  switch (token.kind) {
    case DisplayKind::kGlyphs:
      // The token holds no control byte, so every byte becomes a glyph.
      WriteText(c, bytes);
      break;
    case DisplayKind::kColour:
      TextColour(c, token.attribute & 0x0F);
      TextBackground(c, token.attribute >> 4);
      break;
    case DisplayKind::kClearScreen:
      ClearWindow(c);
      break;
    case DisplayKind::kPause:
      if (pause.wait) PauseForKey(c, pause.key_fd);
      break;
    case DisplayKind::kLineEnd:
      LineBreak(c);
      break;
    case DisplayKind::kControl:
      WriteText(c, bytes.substr(0, 1));
      break;
    case DisplayKind::kEnd:
      break;
  }
}
