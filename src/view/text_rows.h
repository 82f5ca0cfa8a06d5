// A display file as rows of cells, for a pipe or a file: line by line,
// never a cursor movement. It keeps the row the cursor is on the way the
// console would, so the rows agree with the console's glyph for glyph and
// colour for colour. Each finished row goes to the writer of the chosen
// output: UTF-8 text with SGR colour codes (what `less -R` shows), a web
// page, or CP437 ANSI art.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"
#include "view/bulletin_reading.h"
#include "view/display_file.h"
#include "view/export_art.h"
#include "view/export_page.h"

// What dayroll-view writes when standard output is not the console.
enum class OutputFormat : unsigned char {
  kUtf8Text,  // UTF-8 glyphs, SGR colours, LF line ends
  kPage,      // an HTML page: a block per screen, an element per row
  kAnsiArt,   // an .ANS file: CP437 bytes, SGR colours, CR LF line ends
  kJson,      // a dayroll bulletin's callers as data; no rows of cells
};

// What a writer is told at its begin and its end.
struct ExportOptions {
  std::string title;               // UTF-8: the page's title, the record's
  const PageFont* font = nullptr;  // the page's embedded font, if any
  std::string lang = "en";         // the page's language (BCP 47)
  bool chart = true;               // the page of a bulletin shows its calls by hour
  std::string stamp;               // under the page's art ("Made 2027-01-02 23:58"); may be empty
  // Set before the end when the page's one file was a dayroll bulletin: its
  // reading and its rows as the page's table.
  const BulletinReading* callers = nullptr;
  std::string_view caller_rows;
  bool sauce_record = true;        // the art ends with a Ctrl-Z and a record
  SauceFields sauce;               // its fields; the title is set from `title`
};

struct TextRows;

// A writer of the rows: one for each output of cells. Every one takes the
// rows as they stand in `t` (the finished row in t.row up to t.used, the
// clear's attribute in t.attribute) and appends to t.out.
struct RowWriter {
  void (*begin)(TextRows& t, const ExportOptions& options);
  void (*row)(TextRows& t);
  void (*clear)(TextRows& t);  // "@CLS@": the row before it is already written
  void (*pause)(TextRows& t);  // "@PAUSE@"; t.used > 0 when it comes in a row
  void (*end)(TextRows& t, const ExportOptions& options);
  // A new row's blank cells take the colour of the last clear (as on the
  // board's screen) rather than the reader's own.
  bool rows_in_cleared_colour = true;
};

// Each in its own file.
extern const RowWriter kUtf8TextWriter;
extern const RowWriter kPageWriter;
extern const RowWriter kArtWriter;

struct TextRows {
  const RowWriter* writer = &kUtf8TextWriter;
  unsigned char attribute = kStartupAttribute;
  unsigned char cleared = kStartupAttribute;  // the attribute of the last clear
  Cell row[kScreenColumns]{};  // the cursor's row
  int used = 0;                // columns up to the last one written on it
  int column = 1;
  std::string out;             // finished lines not yet written out
  unsigned long long written = 0;  // bytes of `out` already written out
  // Writes `out` away when it has grown: for a writer that appends much at
  // once (a page's font). May be unset.
  void (*drain)(void* context) = nullptr;
  void* drain_context = nullptr;
  PageState page;              // the page writer's: where the page stands
  ArtState art;                // the art writer's: where the art stands
};

// The writer of an output of cells; kJson has none (it reads rows, not cells).
const RowWriter& WriterOf(OutputFormat format);
// Chosen once, before the first byte: the writer for `format`.
void UseFormat(TextRows& t, OutputFormat format);

// Glyphs only: no byte of `cp437` is taken as a control.
void RowsWriteGlyphs(TextRows& t, std::string_view cp437);
// Bell, backspace, LF and CR as the console takes them; a bell is dropped,
// a file must not beep.
void RowsControl(TextRows& t, unsigned char byte);
void RowsLineEnd(TextRows& t);
void RowsClearScreen(TextRows& t);
void RowsSetAttribute(TextRows& t, unsigned char attribute);
// A pause: nothing in UTF-8 text or in art (there is no one to press a key),
// a visible break between screens in a page.
void RowsPause(TextRows& t);
// A token of a display file; `bytes` are the ones it stands for.
void RowsApply(TextRows& t, const DisplayToken& token, std::string_view bytes);
// The last row, when something was written on it.
void RowsFinish(TextRows& t);
