#include "view/display_file.h"

namespace {

constexpr std::size_t kMaxCodeName = 16;

bool IsNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Bytes the screen acts on, and the ones that may start a token.
bool IsSpecial(char ch) {
  return ch == '@' || ch == '\a' || ch == '\b' || ch == '\n' || ch == '\r' || ch == '\x1A';
}

// "@NAME@" at the front of `rest`: the length of NAME, or 0 when there is none.
std::size_t CodeNameLength(std::string_view rest) {
  std::size_t n = 1;
  while (n < rest.size() && n <= kMaxCodeName && IsNameChar(rest[n])) ++n;
  if (n == 1 || n >= rest.size() || rest[n] != '@') return 0;
  return n - 1;
}

DisplayToken AtSign(std::string_view rest) {
  std::size_t name_length = CodeNameLength(rest);
  if (name_length == 0) return {DisplayKind::kGlyphs, 1, 0};
  std::string_view name = rest.substr(1, name_length);
  std::size_t size = name_length + 2;
  if (name.size() == 2 && HexValue(name[0]) >= 0 && HexValue(name[1]) >= 0) {
    // A background of 8-F asks for blink, which the PC console does not show.
    int background = HexValue(name[0]) & 7;
    int foreground = HexValue(name[1]);
    return {DisplayKind::kColour, size, static_cast<unsigned char>(background << 4 | foreground)};
  }
  if (name == "CLS") return {DisplayKind::kClearScreen, size, 0};
  if (name == "PAUSE") return {DisplayKind::kPause, size, 0};
  // A code the board fills in for the caller: shown whole, so its closing
  // "@" cannot start another code.
  return {DisplayKind::kGlyphs, size, 0};
}

}  // namespace

DisplayToken NextDisplayToken(std::string_view rest) {
  switch (rest[0]) {
    case '@':
      return AtSign(rest);
    case '\r':
      if (rest.size() > 1 && rest[1] == '\n') return {DisplayKind::kLineEnd, 2, 0};
      return {DisplayKind::kControl, 1, 0};
    case '\n':
    case '\a':
    case '\b':
      return {DisplayKind::kControl, 1, 0};
    case '\x1A':
      return {DisplayKind::kEnd, 1, 0};
    default:
      break;
  }
  std::size_t n = 1;
  while (n < rest.size() && !IsSpecial(rest[n])) ++n;
  return {DisplayKind::kGlyphs, n, 0};
}
