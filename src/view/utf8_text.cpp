// The rows as UTF-8 text with SGR colour codes, a line each: what a pipe,
// a file or `less -R` gets.
#include "terminal/cp437.h"
#include "terminal/escapes.h"
#include "view/text_rows.h"

namespace {

void Utf8Begin(TextRows&, const ExportOptions&) {}

// The console's startup colours stand for the reader's own: a reset.
void Utf8Row(TextRows& t) {
  unsigned char current = kStartupAttribute;
  for (int i = 0; i < t.used; ++i) {
    const Cell& cell = t.row[i];
    if (cell.attribute != current) {
      t.out += cell.attribute == kStartupAttribute ? std::string(kSgrReset) : AnsiSgr(cell.attribute);
      current = cell.attribute;
    }
    t.out.append(Cp437Utf8(cell.glyph));
  }
  if (current != kStartupAttribute) t.out += kSgrReset;
  t.out.push_back('\n');
}

// The text has no screens and no one to press a key.
void Utf8Clear(TextRows&) {}
void Utf8Pause(TextRows&) {}
void Utf8End(TextRows&, const ExportOptions&) {}

}  // namespace

const RowWriter kUtf8TextWriter = {Utf8Begin, Utf8Row, Utf8Clear, Utf8Pause, Utf8End, false};
