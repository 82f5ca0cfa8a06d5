#include "view/text_rows.h"

#include <algorithm>

namespace {

// A new row's cells, as the console clears them: in the page and the art
// in the attribute of the last clear of the screen (a "@1F@@CLS@" screen is
// blue throughout); the UTF-8 lines keep the reader's own colours.
void ResetRow(TextRows& t) {
  Cell blank{' ', t.writer->rows_in_cleared_colour ? t.cleared : kStartupAttribute};
  std::fill(std::begin(t.row), std::end(t.row), blank);
  t.used = 0;
}

// The cursor leaves its row downwards: the row is a finished line.
void EmitRow(TextRows& t) {
  t.writer->row(t);
  ResetRow(t);
}

}  // namespace

const RowWriter& WriterOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kPage:
      return kPageWriter;
    case OutputFormat::kAnsiArt:
      return kArtWriter;
    case OutputFormat::kUtf8Text:
    case OutputFormat::kJson:
      break;
  }
  return kUtf8TextWriter;
}

void UseFormat(TextRows& t, OutputFormat format) {
  t.writer = &WriterOf(format);
  ResetRow(t);
}

void RowsWriteGlyphs(TextRows& t, std::string_view cp437) {
  for (char ch : cp437) {
    t.row[t.column - 1] = Cell{static_cast<unsigned char>(ch), t.attribute};
    t.used = std::max(t.used, t.column);
    // As on the PC screen, the last column wraps at once.
    if (++t.column > kScreenColumns) {
      EmitRow(t);
      t.column = 1;
    }
  }
}

void RowsControl(TextRows& t, unsigned char byte) {
  switch (byte) {
    case '\b':
      if (t.column > 1) --t.column;
      break;
    case '\n':
      EmitRow(t);  // the column stays
      break;
    case '\r':
      t.column = 1;
      break;
    default:
      break;
  }
}

void RowsLineEnd(TextRows& t) {
  EmitRow(t);
  t.column = 1;
}

void RowsClearScreen(TextRows& t) {
  if (t.used > 0) EmitRow(t);
  t.cleared = t.attribute;
  ResetRow(t);
  t.column = 1;
  t.writer->clear(t);
}

void RowsSetAttribute(TextRows& t, unsigned char attribute) { t.attribute = attribute; }

void RowsPause(TextRows& t) { t.writer->pause(t); }

void RowsApply(TextRows& t, const DisplayToken& token, std::string_view bytes) {
  switch (token.kind) {
    case DisplayKind::kGlyphs:
      RowsWriteGlyphs(t, bytes);
      break;
    case DisplayKind::kColour:
      RowsSetAttribute(t, token.attribute);
      break;
    case DisplayKind::kClearScreen:
      RowsClearScreen(t);
      break;
    case DisplayKind::kLineEnd:
      RowsLineEnd(t);
      break;
    case DisplayKind::kControl:
      RowsControl(t, static_cast<unsigned char>(bytes[0]));
      break;
    case DisplayKind::kPause:
      RowsPause(t);
      break;
    case DisplayKind::kEnd:
      break;
  }
}

void RowsFinish(TextRows& t) {
  if (t.used > 0) EmitRow(t);
}
