// One display file, read in pieces and shown on the console or as ANSI text.
#pragma once

#include <cstddef>

#include "screen/console.h"
#include "view/bulletin_reading.h"
#include "view/text_rows.h"
#include "view/view_console.h"

// The file's lines read, beside the rows, as a dayroll bulletin's: what a
// page shows of its callers as text and as a chart.
struct BulletinLines {
  BulletinReading reading;
  std::string line;          // the line being read
  bool broken = false;       // the file cannot be a dayroll bulletin
  std::string table_rows;    // the page's rows of the callers' table, the first kMaxTableRows
};

// More callers than a board has in a day: the table holds the first of
// them, so that the page is made in little memory whatever the file.
inline constexpr long long kMaxTableRows = 10'000;

struct ViewTarget {
  Console* console = nullptr;  // set: the file is shown on the console
  TextRows* text = nullptr;    // otherwise: it becomes ANSI text
  ViewPause pause;
  int out_fd = 1;              // where the ANSI text is written
  int write_error = 0;         // errno of a failed write of it; the rest is dropped
  BulletinLines* bulletin = nullptr;  // set: the lines are read as a bulletin's too
};

// The end of the file for `lines`: true when it was a dayroll bulletin.
bool EndBulletinLines(BulletinLines& lines);

constexpr std::size_t kViewBufferSize = 64 * 1024;

// Shows the open file `fd` to its end or its Ctrl-Z, or up to the first
// failed write of the ANSI text (`write_error`). Returns 0, or the errno of
// a read that failed (what was read before it has been shown).
int ShowDisplayFile(ViewTarget& target, int fd, std::size_t buffer_size = kViewBufferSize);

// Writes the finished ANSI lines out (all of them, or only when many have
// gathered).
void WriteRowsOut(ViewTarget& target, bool all);
