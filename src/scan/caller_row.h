// One caller line of the activity log becomes one row of the bulletin:
// time and name, location, and connect speed in three coloured columns,
// cut out of the line by position. The columns are described once, here:
// the writer lays a row out by them, the bulletin's header titles stand by
// them, and a reader takes a row the bulletin holds back into its fields.
#pragma once

#include "run/run_state.h"

struct CallerColumns {
  TextView time_colour = "@0C@";
  TextView name_colour = "@0F@";  // after the time, inside the first column
  TextView location_colour = "@0D@";
  TextView speed_colour = "@0B@";
  int time_width = 5;       // "08:12": the colour code follows the fifth character
  int name_width = 34;      // the first column, bytes: time, its colour code, name
  int location_width = 38;  // the second column
  int speed_width = 5;      // the speed is the 5 characters after " at "
  int bracket_cut = 74;     // removed from the name from its first "["
  int location_cut = 28;    // after "- ", what the location keeps
  int location_most = 63;   // what the location keeps when there is no "- "
};
inline constexpr CallerColumns kCallerColumns{};

// A row's fields, as the bulletin holds them. A column is padded to one
// more than its width, or cut to its width when the text was longer: `cut`
// says which, as the row's bytes do.
struct CallerFields {
  Text255 time;      // at most time_width characters
  Text255 name;      // what follows the time in the first column
  Text255 location;  // the second column
  Text255 speed;     // the third
  bool name_cut = false;
  bool location_cut = false;
};

// The fields a log line gives.
CallerFields CallerFieldsOfLine(TextView line);
// The row's bytes for `fields`, CR LF included.
Text255 CallerRowOfFields(const CallerFields& fields);
// The row's bytes for a log line, CR LF included.
Text255 CallerRow(TextView line);
// The fields of a row the bulletin holds (its CR LF included or not): the
// inverse of CallerRowOfFields. False when `row` is not a caller row.
bool ReadCallerRow(TextView row, CallerFields& fields);

// Appends the row for `line` to the bulletin with an opening of its own, so
// every row is on disk before the next log line is read. Sets the scan
// marker to "[".
void AppendCallerLine(RunState& run, TextView line);
