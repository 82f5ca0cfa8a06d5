#include "view/view_console.h"

#include <cstring>

#include "platform/platform.h"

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

}  // namespace

void PauseForKey(Console& c, int key_fd) {
  // Only the job in the foreground can take a key: in the background the
  // wait would stop the viewer where it stands. There it goes on.
  if (!KeyWaitAllowed(key_fd)) return;
  SavedScreen saved;
  Save(c, saved);
  c.attribute = kPromptAttribute;
  WriteText(c, kPausePrompt);
  // The wait shows the prompt; a break ends it with the screen put back first.
  WaitForKey(key_fd);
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
