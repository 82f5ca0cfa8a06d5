#include "scan/caller_row.h"

#include "bulletin/bulletin.h"
#include "platform/bytes.h"

namespace {

// Time and name: the line less the 74 characters from its first "[" (a "["
// in front is left alone), with a colour code after the time.
Text255 NameColumn(TextView line) {
  Text255 name = MakeText<255>(line);
  int bracket = FindText("[", name.View());
  if (bracket > 1) DeleteText(name, bracket, 74);
  InsertText("@0F@", name, 255, 6);
  return name;
}

// Location: from the first "- " to " at", first character dropped.
Text255 LocationColumn(TextView line) {
  Text255 where = MakeText<255>(line);
  if (FindByte(line.bytes, line.bytes + line.length, '-') != nullptr) where = CopyText(where.View(), FindText("- ", where.View()), 30);
  int at = FindText(" at", where.View());
  if (at > 1) DeleteText(where, at, 63);
  return CopyText(where.View(), 2, 63);
}

// Speed: the five characters after the first " at ".
Text255 SpeedColumn(TextView line) {
  Text255 speed = MakeText<255>(line);
  int at = FindText(" at", speed.View());
  if (at > 0) speed = CopyText(speed.View(), at, 9);
  return CopyText(speed.View(), 5, 5);
}

}  // namespace

Text255 CallerRow(TextView line) {
  Text255 row = MakeText<255>("@0C@");
  AppendText(row, FitText(NameColumn(line).View(), 34).View());
  AppendText(row, "@0D@");
  AppendText(row, FitText(LocationColumn(line).View(), 38).View());
  AppendText(row, "@0B@");
  AppendText(row, FitText(SpeedColumn(line).View(), 0).View());
  AppendText(row, "\r\n");
  return row;
}

void AppendCallerLine(RunState& run, TextView line) {
  AssignText(run.scan_marker, "[");
  // A bulletin that vanished is not made anew: that ends the run as not found.
  AppendToBulletin(run, CallerRow(line).View(), MissingBulletin::kNotFound, BulletinSync::kNone);
}
