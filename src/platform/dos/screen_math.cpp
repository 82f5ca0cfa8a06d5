/*
 * Pure arithmetic on the arguments, with no state kept: a caller walks a row's differences by
 * passing each run's end back as the next start.
 */
#include "platform/dos/screen_math.h"

#include "platform/platform.h"

namespace {

bool SameCell(const Cell& a, const Cell& b) { return a.glyph == b.glyph && a.attribute == b.attribute; }

}  // namespace

unsigned VideoSegmentForMode(unsigned mode, unsigned columns) {
  if (columns != 80) return 0;
  switch (mode & 0x7Fu) {
    case 2:
    case 3:
      return 0xB800;
    case 7:
      return 0xB000;
    default:
      return 0;
  }
}

unsigned CursorShape(bool visible, unsigned start_line, unsigned end_line) {
  unsigned start = visible ? (start_line & 0x1Fu) : ((start_line | 0x20u) & 0xFFu);
  return (start << 8) | (end_line & 0xFFu);
}

int NextChangedRun(const Cell* want, const Cell* have, int from, int count, int& end) {
  int at = from < 0 ? 0 : from;
  while (at < count && SameCell(want[at], have[at])) ++at;
  if (at >= count) {
    end = count;
    return -1;
  }
  // With cells 3, 4 and 7 differing, from 0 gives 3 and end 5, from 5 gives 7 and end 8.
  int last = at + 1;
  while (last < count && !SameCell(want[last], have[last])) ++last;
  end = last;
  return at;
}
