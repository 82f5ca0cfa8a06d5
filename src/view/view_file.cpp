#include "view/view_file.h"

#include <memory>
#include <string_view>

#include "platform/platform.h"
#include "text/text_file.h"

namespace {

void TakeLine(BulletinLines& b) {
  CallerFields row;
  bool is_row = false;
  // No line of a bulletin comes near 256 bytes.
  b.broken = b.broken || b.line.size() >= 256 || !ReadBulletinLine(b.reading, b.line, row, is_row);
  b.line.clear();
  if (b.broken || !is_row || b.reading.rows > kMaxTableRows) return;
  b.table_rows += "<tr>";
  for (const Text255* field : {&row.time, &row.name, &row.location, &row.speed}) {
    b.table_rows += "<td>";
    AppendPageText(b.table_rows, TrimmedField(field->View()));
    b.table_rows += "</td>";
  }
  b.table_rows += "</tr>\n";
}

// A line ends at CR LF or a lone CR, as dayroll reads its files.
void FeedBulletin(BulletinLines& b, const DisplayToken& token, std::string_view bytes) {
  if (b.broken) return;
  if (token.kind == DisplayKind::kLineEnd || (token.kind == DisplayKind::kControl && bytes[0] == '\r')) {
    TakeLine(b);
  } else {
    b.line.append(bytes);
    b.broken = b.line.size() >= 256;
  }
}

}  // namespace

bool EndBulletinLines(BulletinLines& b) {
  if (!b.line.empty()) TakeLine(b);
  return !b.broken && EndBulletinReading(b.reading);
}

void WriteRowsOut(ViewTarget& target, bool all) {
  std::string& out = target.text->out;
  if (out.empty() || (!all && out.size() < 32 * 1024)) return;
  int error = 0;
  if (target.write_error == 0 && !WriteFile(target.out_fd, out.data(), static_cast<long>(out.size()), error)) {
    target.write_error = error;
  }
  target.text->written += out.size();
  out.clear();
}

int ShowDisplayFile(ViewTarget& target, int fd, std::size_t buffer_size) {
  std::size_t size = buffer_size < 2 * kDisplayLookahead ? 2 * kDisplayLookahead : buffer_size;
  auto buffer = std::make_unique<char[]>(size);
  TextReader reader;
  AttachReader(reader, fd, buffer.get(), static_cast<long>(size));
  const long lookahead = static_cast<long>(kDisplayLookahead);
  for (;;) {
    // A code is only told from text with enough bytes behind it, unless
    // the file ends first.
    while (reader.end - reader.pos < lookahead && !reader.eof && reader.error == 0) {
      FillReader(reader);
      if (target.console != nullptr && reader.interrupted) PollBreak(*target.console);
    }
    bool last = reader.eof || reader.error != 0;
    while (reader.pos < reader.end && (last || reader.end - reader.pos >= lookahead)) {
      std::string_view rest(reader.buffer + reader.pos, static_cast<std::size_t>(reader.end - reader.pos));
      DisplayToken token = NextDisplayToken(rest);
      if (token.kind == DisplayKind::kEnd) return 0;
      std::string_view bytes = rest.substr(0, token.size);
      if (target.bulletin != nullptr) FeedBulletin(*target.bulletin, token, bytes);
      if (target.console != nullptr) {
        ConsoleApply(*target.console, token, bytes, target.pause);
      } else {
        RowsApply(*target.text, token, bytes);
      }
      reader.pos += static_cast<long>(token.size);
    }
    if (target.console != nullptr) {
      FlushConsole(*target.console);
    } else {
      WriteRowsOut(target, false);
      // Nothing more of it can reach the reader: converting the rest would
      // only delay the message (an endless input would never end).
      if (target.write_error != 0) return 0;
    }
    if (last) return reader.error;
  }
}
