// The rows as UTF-8 text with SGR colour codes, a line each: what a pipe,
// a file or `less -R` gets.
#include "platform/posix/ansi.h"
#include "platform/posix/cp437.h"
#include "view/text_rows.h"

namespace {

// The console's startup colours stand for the reader's own: no code.
constexpr std::string_view kReset = "\x1b[0m";

void Utf8Begin(TextRows&, const ExportOptions&) {}

void Utf8Row(TextRows& t) {
  unsigned char current = kStartupAttribute;
  for (int i = 0; i < t.used; ++i) {
    const Cell& cell = t.row[i];
    if (cell.attribute != current) {
      t.out += cell.attribute == kStartupAttribute ? std::string(kReset) : AnsiSgr(cell.attribute);
      current = cell.attribute;
    }
    t.out.append(Cp437Utf8(cell.glyph));
  }
  if (current != kStartupAttribute) t.out += kReset;
  t.out.push_back('\n');
}

// The text has no screens and no one to press a key.
void Utf8Clear(TextRows&) {}
void Utf8Pause(TextRows&) {}
void Utf8End(TextRows&, const ExportOptions&) {}

}  // namespace

const RowWriter kUtf8TextWriter = {Utf8Begin, Utf8Row, Utf8Clear, Utf8Pause, Utf8End, false};
