/*
 * Checks a bulletin line by line against what dayroll itself would write, and turns the result
 * into JSON. Lines pass through three stages held in one BulletinReading: the header must match
 * byte for byte, then caller rows are counted, then the first line that is no row starts the
 * footer for good. EndBulletinReading must succeed before AppendJsonEnd, because only it fills in
 * the day and the board.
 */
#include "view/bulletin_reading.h"

#include "bulletin/bulletin.h"
#include "terminal/cp437.h"

namespace {

const std::string& Header() {
  static const std::string header(BulletinHeader().View());
  return header;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view Between(std::string_view text, std::string_view before, std::string_view after) {
  std::size_t from = text.find(before);
  if (from == std::string_view::npos) return {};
  from += before.size();
  std::size_t to = text.find(after, from);
  return to == std::string_view::npos ? std::string_view() : text.substr(from, to - from);
}

int Digit(char ch) { return ch >= '0' && ch <= '9' ? ch - '0' : -1; }

// A time without two digits and a colon in front, or with an hour above 23, adds to no hour,
// though its row is already counted; the 24 counts can therefore sum to less than `rows`.
void CountHour(BulletinReading& r, TextView time) {
  if (time.length < 3 || time.bytes[2] != ':' || Digit(time.bytes[0]) < 0 || Digit(time.bytes[1]) < 0) return;
  int hour = Digit(time.bytes[0]) * 10 + Digit(time.bytes[1]);
  if (hour < 24) ++r.hours[hour];
}

}  // namespace

bool ReadBulletinLine(BulletinReading& r, std::string_view line, CallerFields& row, bool& is_row) {
  is_row = false;
  const std::string& header = Header();
  if (r.header_at < header.size()) {
    // The order matters: the second compare starts at a position that is surely inside the header
    // only once the line has matched there. A line longer than what is left of the header fails
    // the first compare.
    if (header.compare(r.header_at, line.size(), line) != 0 || header.compare(r.header_at + line.size(), 2, "\r\n") != 0) {
      return false;
    }
    r.header_at += line.size() + 2;
    return true;
  }
  if (!r.in_footer && ReadCallerRow(TextView(line), row)) {
    is_row = true;
    ++r.rows;
    CountHour(r, row.time.View());
    return true;
  }
  r.in_footer = true;
  r.footer.append(line);
  r.footer += "\r\n";
  // dayroll's footer is a few lines; a file that goes on is something else.
  return r.footer.size() <= 2048;
}

bool EndBulletinReading(BulletinReading& r) {
  if (r.header_at < Header().size()) return false;
  std::string_view today = Between(r.footer, "@6A@Calls For@6B@ ", "@1E@ ");
  std::string_view compiled = Between(r.footer, "@0F@Compiled for ", "\r\n");
  if (today.empty()) return false;
  // The name was centred: try it without each of the blanks that may be padding.
  for (std::string_view board = compiled;; board.remove_suffix(1)) {
    // Rebuilding the whole footer from the row count, day and board checks all of them at once, so
    // a missing row or an altered footer line fails here.
    if (std::string_view(BulletinFooter(r.rows, today, board).View()) == r.footer) {
      r.today = today;
      r.board = board;
      return true;
    }
    if (board.empty() || board.back() != ' ') return false;
  }
}

std::string IsoDate(std::string_view today, int this_year) {
  if (today.size() != 8 || today[2] != '/' || today[5] != '/') return "";
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (Digit(today[i]) < 0) return "";
  }
  int year = Digit(today[6]) * 10 + Digit(today[7]);
  int century = this_year - this_year % 100;
  // With `this_year` 2024, "93" gives 2093, which is 50 or more ahead and becomes 1993; with 1999,
  // "03" gives 1903, more than 50 back, and becomes 2003.
  int full = century + year;
  // Fifty years either way: the past, as a bulletin's day has been.
  if (full >= this_year + 50) full -= 100;
  if (full < this_year - 50) full += 100;
  std::string iso = std::to_string(full);
  iso = std::string(iso.size() < 4 ? 4 - iso.size() : 0, '0') + iso;
  return iso + "-" + std::string(today.substr(0, 2)) + "-" + std::string(today.substr(3, 2));
}

std::string_view TrimmedField(TextView field) {
  return Trimmed(std::string_view(field.bytes, static_cast<std::size_t>(field.length)));
}

void AppendJsonText(std::string& out, std::string_view cp437) {
  constexpr char kHex[] = "0123456789abcdef";
  for (char ch : cp437) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7F) {
      // The caller's byte as it is, in the escape JSON has for it.
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out.append(Cp437Utf8(b));
    }
  }
}

void AppendJsonRow(std::string& out, const CallerFields& row) {
  const std::pair<std::string_view, TextView> fields[] = {
      {"time", row.time.View()}, {"name", row.name.View()}, {"from", row.location.View()}, {"speed", row.speed.View()}};
  out += '{';
  for (const auto& [key, value] : fields) {
    // "time" is the first key, so it alone gets no comma before it.
    if (key != "time") out += ", ";
    out += '"';
    out += key;
    out += "\": \"";
    AppendJsonText(out, TrimmedField(value));
    out += '"';
  }
  out += '}';
}

// Closes the array of rows, which the caller must have opened along with the enclosing object.
void AppendJsonEnd(std::string& out, const BulletinReading& r, int this_year) {
  out += "],\n\"count\": " + std::to_string(r.rows) + ",\n\"board\": \"";
  AppendJsonText(out, Trimmed(r.board));
  out += "\",\n\"date\": \"" + IsoDate(r.today, this_year) + "\",\n\"calls_by_hour\": [";
  for (int h = 0; h < 24; ++h) {
    if (h > 0) out += ", ";
    out += std::to_string(r.hours[h]);
  }
  out += "]}\n";
}
