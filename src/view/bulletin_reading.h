// A bulletin dayroll wrote, read back line by line: the header as dayroll
// writes it, caller rows (read by the same description that writes them),
// and a footer that dayroll would have written for these rows, that day and
// that board. Anything else is not a dayroll bulletin.
#pragma once

#include <string>
#include <string_view>

#include "scan/caller_row.h"

struct BulletinReading {
  std::size_t header_at = 0;  // bytes of the header matched so far
  bool in_footer = false;
  long long rows = 0;
  long long hours[24]{};  // rows by the hour of their time ("08:12" is 8)
  std::string footer;     // the lines after the rows, each with CR LF
  // Known once the reading has ended well.
  std::string today;  // "MM/DD/YY", as the footer says it
  std::string board;  // CP437, the board's name
};

// Takes the next line, without its line end. False when the file cannot be
// a dayroll bulletin; true otherwise, with `row` set when the line is a
// caller row.
bool ReadBulletinLine(BulletinReading& r, std::string_view line, CallerFields& row, bool& is_row);
// The end of the file: false unless the footer is the one dayroll writes.
bool EndBulletinReading(BulletinReading& r);

// "MM/DD/YY" as ISO 8601 ("1993-03-02"): the century that puts the day
// nearest to `this_year`, the past when both are as near. Empty when it is
// no date.
std::string IsoDate(std::string_view today, int this_year);

// A field without the blanks that pad it (and the one a column starts with).
std::string_view TrimmedField(TextView field);

// CP437 bytes as the text of a JSON string: UTF-8, the quote, the backslash
// and every control character escaped.
void AppendJsonText(std::string& out, std::string_view cp437);
// A row as a JSON object: time, name, from and speed, without the blanks
// that pad them.
void AppendJsonRow(std::string& out, const CallerFields& row);
// The rest of the document after the rows: the count, the board, the date
// and the 24 counts of calls by hour.
void AppendJsonEnd(std::string& out, const BulletinReading& r, int this_year);
