#include "scan/caller_row.h"

#include "bulletin/bulletin.h"
#include "platform/bytes.h"

namespace {

constexpr const CallerColumns& kColumns = kCallerColumns;

// Time and name: the line less the characters from its first "[" (a "["
// in front is left alone).
Text255 NameText(TextView line) {
  Text255 name = MakeText<255>(line);
  int bracket = FindText("[", name.View());
  if (bracket > 1) DeleteText(name, bracket, kColumns.bracket_cut);
  return name;
}

// Location: from the first "- " to " at", first character dropped.
Text255 LocationColumn(TextView line) {
  Text255 where = MakeText<255>(line);
  if (FindByte(line.bytes, line.bytes + line.length, '-') != nullptr) {
    where = CopyText(where.View(), FindText("- ", where.View()), kColumns.location_cut + 2);
  }
  int at = FindText(" at", where.View());
  if (at > 1) DeleteText(where, at, kColumns.location_most);
  return CopyText(where.View(), 2, kColumns.location_most);
}

// Speed: the characters after the first " at ".
Text255 SpeedColumn(TextView line) {
  Text255 speed = MakeText<255>(line);
  int at = FindText(" at", speed.View());
  if (at > 0) speed = CopyText(speed.View(), at, kColumns.speed_width + 4);
  return CopyText(speed.View(), kColumns.speed_width, kColumns.speed_width);
}

// A column as the row holds it: cut to `width` when longer (or when it was
// cut before), else padded to one more.
Text255 Fitted(TextView text, int width, bool cut) {
  return cut || text.length > width ? MakeText<255>(text.Part(0, width)) : FitText(text, width);
}

bool StartsWith(TextView text, int at, TextView part) { return text.Part(at, part.length) == part; }

// Text without the blanks it was padded with.
TextView Unpadded(TextView text) {
  while (text.length > 0 && text.bytes[text.length - 1] == ' ') --text.length;
  return text;
}

// The column at `at` of `row`, ended by `next` (the next column's colour
// code): `width` bytes when it was cut, `width` + 1 when padded. Its text,
// or false when neither stands there.
bool ReadColumn(TextView row, int& at, int width, TextView next, TextView& text, bool& cut) {
  if (StartsWith(row, at + width, next)) {
    text = row.Part(at, width);
    cut = true;
  } else if (StartsWith(row, at + width, " ") && StartsWith(row, at + width + 1, next)) {
    text = Unpadded(row.Part(at, width + 1));
    cut = false;
  } else {
    return false;
  }
  at += text.length + (cut ? 0 : width + 1 - text.length) + next.length;
  return true;
}

}  // namespace

CallerFields CallerFieldsOfLine(TextView line) {
  CallerFields f;
  Text255 name = NameText(line);
  f.time = MakeText<255>(name.View().Part(0, kColumns.time_width));
  f.name = MakeText<255>(name.View().Part(kColumns.time_width, name.length));
  f.location = LocationColumn(line);
  f.speed = SpeedColumn(line);
  return f;
}

Text255 CallerRowOfFields(const CallerFields& f) {
  Text255 first = f.time;
  AppendText(first, kColumns.name_colour);
  AppendText(first, f.name.View());
  Text255 row = MakeText<255>(kColumns.time_colour);
  AppendText(row, Fitted(first.View(), kColumns.name_width, f.name_cut).View());
  AppendText(row, kColumns.location_colour);
  AppendText(row, Fitted(f.location.View(), kColumns.location_width, f.location_cut).View());
  AppendText(row, kColumns.speed_colour);
  // The speed as it is; only an empty one becomes a blank.
  AppendText(row, FitText(f.speed.View(), 0).View());
  AppendText(row, "\r\n");
  return row;
}

Text255 CallerRow(TextView line) { return CallerRowOfFields(CallerFieldsOfLine(line)); }

bool ReadCallerRow(TextView row, CallerFields& f) {
  if (StartsWith(row, row.length - 2, "\r\n")) row.length -= 2;
  if (!StartsWith(row, 0, kColumns.time_colour)) return false;
  int at = kColumns.time_colour.length;
  TextView first, location;
  if (!ReadColumn(row, at, kColumns.name_width, kColumns.location_colour, first, f.name_cut)) return false;
  if (!ReadColumn(row, at, kColumns.location_width, kColumns.speed_colour, location, f.location_cut)) return false;
  // The time's colour code follows its fifth character, or ends a shorter line.
  int time = kColumns.time_width;
  if (!StartsWith(first, time, kColumns.name_colour)) {
    time = first.length - kColumns.name_colour.length;
    if (time < 0 || time >= kColumns.time_width || !StartsWith(first, time, kColumns.name_colour)) return false;
  }
  f.time = MakeText<255>(first.Part(0, time));
  f.name = MakeText<255>(first.Part(time + kColumns.name_colour.length, first.length));
  f.location = MakeText<255>(location);
  f.speed = MakeText<255>(row.Part(at, row.length));
  return !f.speed.View().empty();
}

void AppendCallerLine(RunState& run, TextView line) {
  AssignText(run.scan_marker, "[");
  // A bulletin that vanished is not made anew: that ends the run as not found.
  AppendToBulletin(run, CallerRow(line).View(), MissingBulletin::kNotFound, BulletinSync::kNone);
}
