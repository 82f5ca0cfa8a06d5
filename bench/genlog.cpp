// Writes an activity log the way a board grows one, for the benchmark:
// years of past calls, then today's calls at the end. Each call is a caller
// line with its date, a few activity lines without one, and a logoff.
// Lines end in CR LF. The same arguments always give the same bytes.
//
// With --boards it writes instead the DOS differential's random boards
// (tests/dos/differential_test.sh): in OUT, COUNT folders R001, R002, ...
// each with a dayroll.cfg naming ACTIVITY.LOG (a board name of CP437 bytes)
// and a short log of today 03/02/93 made of the lines a board writes and of
// the ways they go wrong.
//
// Usage: dayroll_genlog [--size BYTES] [--today MM/DD/YY] [--today-calls N]
//                       [--unnumbered PERCENT] [--years N] [--seed N] [--sparse] OUT
//        dayroll_genlog --boards COUNT [--seed N] OUT
//   --size         target size of the whole log (K, M, G suffixes: powers of
//                  1024); past calls fill what today's calls leave. 0: only
//                  today's calls.
//   --today        the date of today's calls (default 03/02/93)
//   --today-calls  how many calls of today (default 100)
//   --unnumbered   percent of callers shown without "[n]" (default 10)
//   --years        how far back the past calls reach (default 6)
//   --sparse       a file of --size zero bytes and no line end at all, made
//                  with ftruncate (takes no disk space)
//   --boards       COUNT random boards (at most 999) into the folder OUT;
//                  only --seed applies to them
// A summary goes to standard error (not for --boards).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Options {
  std::uint64_t size = 0;
  int today_month = 3, today_day = 2, today_year = 1993;
  std::uint64_t today_calls = 100;
  int unnumbered_percent = 10;
  int years = 6;
  std::uint64_t seed = 1;
  bool sparse = false;
  std::uint64_t boards = 0;  // --boards COUNT; 0: a log
  const char* out = nullptr;
};

struct Counts {
  std::uint64_t bytes = 0;
  std::uint64_t lines = 0;
  std::uint64_t past_calls = 0;
  std::uint64_t today_calls = 0;
  std::uint64_t today_numbered = 0;
  std::uint64_t today_dated_lines = 0;  // caller lines and "Carrier lost" lines of today
};

// splitmix64: small, fast, and the same sequence on every machine.
struct Rng {
  std::uint64_t state;
};

std::uint64_t Next(Rng& r) {
  std::uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Below(Rng& r, int n) { return static_cast<int>(Next(r) % static_cast<std::uint64_t>(n)); }

template <std::size_t N>
const char* Pick(Rng& r, const char* const (&pool)[N]) {
  return pool[Below(r, static_cast<int>(N))];
}

constexpr const char* kFirstNames[] = {
    "JOHN",  "MARY",   "ROBERT", "LINDA",  "MICHAEL", "SUSAN",  "DAVID", "KAREN",   "JAMES", "LISA",
    "PAUL",  "NANCY",  "MARK",   "BETTY",  "STEVEN",  "SANDRA", "KEVIN", "DONNA",   "BRIAN", "CAROL",
    "GARY",  "RUTH",   "LARRY",  "SHARON", "SCOTT",   "DEBRA",  "ERIC",  "LAURA",   "FRANK", "AMY",
    "TOM",   "ANGELA", "RAY",    "BRENDA", "JOE",     "PAMELA", "ED",    "KATHLEEN", "AL",   "RITA"};
constexpr const char* kLastNames[] = {
    "SMITH",  "JOHNSON", "WILLIAMS", "BROWN",    "JONES",  "MILLER",  "DAVIS",  "WILSON",  "ANDERSON",
    "TAYLOR", "THOMAS",  "MOORE",    "MARTIN",   "JACKSON", "THOMPSON", "WHITE", "HARRIS", "CLARK",
    "LEWIS",  "ROBINSON", "WALKER",  "YOUNG",    "ALLEN",  "KING",    "WRIGHT", "HILL",    "SCOTT",
    "GREEN",  "ADAMS",   "BAKER",    "NELSON",   "CARTER", "MITCHELL", "ROBERTS", "TURNER", "PHILLIPS",
    "KLEIN",  "MORENO",  "O'BRIEN",  "VAN DYKE"};
constexpr const char* kPlaces[] = {
    "SPRINGFIELD, IL", "MILLBROOK, OH",   "RIVERTON, WY",   "OAK PARK, IL",     "SAN ANTONIO, TX",
    "PORTLAND, OR",    "AUGUSTA, ME",     "TUCSON, AZ",     "BOISE, ID",        "DULUTH, MN",
    "MOBILE, AL",      "FRESNO, CA",      "LANSING, MI",    "TOPEKA, KS",       "ALBANY, NY",
    "RENO, NV",        "SAVANNAH, GA",    "TACOMA, WA",     "PEORIA, IL",       "AKRON, OH",
    "ERIE, PA",        "FARGO, ND",       "LAS CRUCES, NM", "COLORADO SPRINGS, CO", "BATON ROUGE, LA",
    "NEW CALLER"};
constexpr int kSpeeds[] = {300, 1200, 2400, 2400, 4800, 9600, 9600, 12000, 14400, 14400, 14400,
                           16800, 19200, 21600, 24000, 26400, 28800, 28800};
constexpr const char* kFileStems[] = {"GAMES42", "PKZ204G", "QMODEM", "TELIX322", "DOOM1_9", "WINZIP",
                                       "FONTS",   "SCAN99",  "NEWS0393", "TETRIS", "LHA213", "ARJ241"};
constexpr const char* kFileExts[] = {"ZIP", "ZIP", "ZIP", "ARJ", "LZH", "EXE"};
constexpr const char* kProtocols[] = {"ZMODEM", "ZMODEM", "YMODEM", "XMODEM", "KERMIT"};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

struct Date {
  char text[9];  // MM/DD/YY
};

Date MakeDate(std::int64_t days) {
  int y, m, d;
  CivilFromDays(days, y, m, d);
  Date out{};
  std::snprintf(out.text, sizeof out.text, "%02u/%02u/%02u", static_cast<unsigned>(m) % 100u,
                static_cast<unsigned>(d) % 100u, static_cast<unsigned>(y) % 100u);
  return out;
}

// A buffered output file.
struct Out {
  int fd = -1;
  std::string buffer;
  Counts counts;
};

void Fail(const char* what) {
  std::fprintf(stderr, "dayroll_genlog: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

void FlushOut(Out& o) {
  std::size_t done = 0;
  while (done < o.buffer.size()) {
    ssize_t n = write(o.fd, o.buffer.data() + done, o.buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
  o.buffer.clear();
}

void Line(Out& o, const char* text, int length) {
  o.buffer.append(text, static_cast<std::size_t>(length));
  o.buffer.append("\r\n");
  o.counts.bytes += static_cast<std::uint64_t>(length) + 2;
  ++o.counts.lines;
  if (o.fd >= 0 && o.buffer.size() >= (1u << 20)) FlushOut(o);  // fd -1: kept in memory
}

// Minutes of the day, kept moving forward through a day's calls.
struct Time {
  int minute = 0;
};

int Clamp(int minute) { return minute < 0 ? 0 : minute > 1439 ? 1439 : minute; }

int Stamp(char* to, int minute) {
  minute = Clamp(minute);
  return std::snprintf(to, 8, "%02d:%02d ", minute / 60, minute % 60);
}

// One call: the caller line, a few things done, the logoff (or a lost
// carrier, which the board logs with its date). `minute` is when it starts.
void Call(Out& o, Rng& r, const Options& opt, const Date& date, int minute, bool of_today) {
  char line[256];
  char name[64];
  std::snprintf(name, sizeof name, "%s %s", Pick(r, kFirstNames), Pick(r, kLastNames));
  int speed = kSpeeds[Below(r, static_cast<int>(sizeof kSpeeds / sizeof kSpeeds[0]))];
  bool numbered = Below(r, 100) >= opt.unnumbered_percent;
  int n = Stamp(line, minute);
  if (numbered) {
    n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%s [%d] - %s at %d bps %s", name,
                       1 + Below(r, 2000), Pick(r, kPlaces), speed, date.text);
  } else {
    n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%s - %s at %d bps %s", name,
                       Pick(r, kPlaces), speed, date.text);
  }
  Line(o, line, n);
  if (of_today) {
    ++o.counts.today_calls;
    ++o.counts.today_dated_lines;
    if (numbered) ++o.counts.today_numbered;
  } else {
    ++o.counts.past_calls;
  }

  int steps = 2 + Below(r, 5);
  for (int i = 0; i < steps; ++i) {
    minute += Below(r, 6);
    int k = Stamp(line, minute);
    switch (Below(r, 8)) {
      case 0:
      case 1:
        k += std::snprintf(line + k, 64, "Read message area %d", 1 + Below(r, 20));
        break;
      case 2:
        k += std::snprintf(line + k, 64, "Downloaded %s: %s.%s", Pick(r, kProtocols), Pick(r, kFileStems),
                           Pick(r, kFileExts));
        break;
      case 3:
        k += std::snprintf(line + k, 64, "Uploaded %s: %s.%s", Pick(r, kProtocols), Pick(r, kFileStems),
                           Pick(r, kFileExts));
        break;
      case 4:
        k += std::snprintf(line + k, 64, "Read bulletin %d", 1 + Below(r, 9));
        break;
      case 5:
        k += std::snprintf(line + k, 64, "Entered message to %s", Below(r, 2) ? "SYSOP" : "ALL");
        break;
      case 6:
        k += std::snprintf(line + k, 64, "Joined conference %d", 1 + Below(r, 5));
        break;
      default:
        k += std::snprintf(line + k, 64, "Door opened: TRADEWARS");
        break;
    }
    Line(o, line, k);
  }
  minute += 1 + Below(r, 8);
  int k = Stamp(line, minute);
  if (Below(r, 50) == 0) {
    k += std::snprintf(line + k, 96, "Carrier lost at %d bps %s", speed, date.text);
    if (of_today) ++o.counts.today_dated_lines;
  } else {
    k += std::snprintf(line + k, 96, "Logoff: %s, %d minutes", name, 2 + Below(r, 58));
  }
  Line(o, line, k);
}

std::uint64_t ParseSize(const char* text) {
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text) return UINT64_MAX;
  std::uint64_t scale = 1;
  if (*end == 'K' || *end == 'k') scale = 1ull << 10;
  if (*end == 'M' || *end == 'm') scale = 1ull << 20;
  if (*end == 'G' || *end == 'g') scale = 1ull << 30;
  if (scale != 1) ++end;
  if (*end != '\0') return UINT64_MAX;
  return n * scale;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: dayroll_genlog [--size BYTES] [--today MM/DD/YY] [--today-calls N]\n"
               "                      [--unnumbered PERCENT] [--years N] [--seed N] [--sparse] OUT\n"
               "       dayroll_genlog --boards COUNT [--seed N] OUT\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    auto number = [&]() {
      std::uint64_t n = ParseSize(value());
      if (n == UINT64_MAX) Usage();
      return n;
    };
    if (arg == "--size") {
      opt.size = number();
    } else if (arg == "--today") {
      int m, d, y;
      if (std::sscanf(value(), "%2d/%2d/%2d", &m, &d, &y) != 3 || m < 1 || m > 12 || d < 1 || d > 31) Usage();
      opt.today_month = m;
      opt.today_day = d;
      opt.today_year = y < 80 ? 2000 + y : 1900 + y;  // the board's two-digit years
    } else if (arg == "--today-calls") {
      opt.today_calls = number();
    } else if (arg == "--unnumbered") {
      opt.unnumbered_percent = static_cast<int>(number());
      if (opt.unnumbered_percent > 100) Usage();
    } else if (arg == "--years") {
      opt.years = static_cast<int>(number());
      if (opt.years < 1 || opt.years > 90) Usage();
    } else if (arg == "--seed") {
      opt.seed = number();
    } else if (arg == "--sparse") {
      opt.sparse = true;
    } else if (arg == "--boards") {
      opt.boards = number();
      if (opt.boards < 1 || opt.boards > 999) Usage();  // the folders' three digits
    } else if (!arg.empty() && arg[0] == '-') {
      Usage();
    } else if (opt.out == nullptr) {
      opt.out = argv[i];
    } else {
      Usage();
    }
  }
  if (opt.out == nullptr) Usage();
  return opt;
}

// Today's calls go out first into memory: their size decides how much room
// the past calls get.
std::string TodayCalls(const Options& opt, Rng& r, Counts& counts) {
  Out today;
  std::int64_t day = DaysFromCivil(opt.today_year, opt.today_month, opt.today_day);
  Date date = MakeDate(day);
  for (std::uint64_t i = 0; i < opt.today_calls; ++i) {
    // Spread over the day, in order; a busy day puts many in one minute.
    int minute = static_cast<int>(i * 1380 / (opt.today_calls ? opt.today_calls : 1));
    Call(today, r, opt, date, minute, true);
  }
  counts = today.counts;
  return today.buffer;
}


// ---- The differential's random boards ----------------------------------

// Park and Miller's minimal standard generator, which these boards have
// always been made with: a seed gives the boards it gave before, so the
// rerun line of an old failure still makes the same boards.
struct MinStd {
  std::int64_t state;
};

// 0 .. n-1, scaled from the state as a double (the way the boards were
// first drawn, which the seeds' boards depend on).
int Draw(MinStd& g, std::size_t n) {
  g.state = g.state * 48271 % 2147483647;
  return static_cast<int>(static_cast<double>(g.state - 1) / 2147483646.0 * static_cast<double>(n));
}

bool Chance(MinStd& g, int percent) { return Draw(g, 1000) < percent * 10; }

template <typename T, std::size_t N>
T Choose(MinStd& g, const T (&pool)[N]) {
  return pool[Draw(g, N)];
}

constexpr const char* kBoardToday = "03/02/93";
constexpr const char* kBoardFirst[] = {"JOHN",  "MARY",  "ROBERT", "LINDA", "DAVID", "SUSAN",
                                       "KEVIN", "DONNA", "ERIC",   "AMY",   "RAY",   "AL"};
constexpr const char* kBoardLast[] = {"SMITH", "JONES", "KLEIN", "O'BRIEN", "VAN DYKE", "MORENO", "WHITE", "NG"};
// A town with " - " in it, as the separator before the town.
constexpr const char* kBoardPlaces[] = {"SPRINGFIELD, IL", "RIVERTON, WY",         "OAK PARK, IL",
                                        "SAN ANTONIO, TX", "NEW CALLER",           "COLORADO SPRINGS, CO",
                                        "BATON ROUGE, LA - EAST", "ERIE, PA"};
constexpr int kBoardSpeeds[] = {300, 1200, 2400, 9600, 14400, 28800};
constexpr int kOtherYears[] = {88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 0, 1, 2, 3, 4, 5};
// Dates that share most of today's bytes but are not it, and a few that
// hold it inside something longer (which are of today).
constexpr const char* kNearToday[] = {"03/02/92", "03/02/39", "03/20/93", "30/02/93",  "03/03/93", "3/02/93",
                                      "03/2/93",  "03-02-93", "03/02/9",  "03.02.93",  "03/02 93", "0302/93",
                                      "03/0/93",  "03/02/930", "103/02/93", "03/02/9303/02/93"};
constexpr const char* kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", "\n\r", "\r\r\n"};

std::string OtherDate(MinStd& g) {
  for (;;) {
    int month = 1 + Draw(g, 12);
    int day = 1 + Draw(g, 31);
    int year = Choose(g, kOtherYears);
    char text[40];  // room for any int, as the compiler asks
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year);
    if (std::string_view(text) != kBoardToday) return text;
  }
}

// A time in one of the spellings boards use, or none.
std::string BoardStamp(MinStd& g) {
  int hour = Draw(g, 24);
  int minute = Draw(g, 60);
  int kind = Draw(g, 10);
  char text[40];
  if (kind < 7) {
    std::snprintf(text, sizeof text, "%02d:%02d ", hour, minute);
  } else if (kind == 7) {
    std::snprintf(text, sizeof text, "%d:%02d ", hour, minute);
  } else if (kind == 8) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d ", hour, minute, Draw(g, 60));
  } else {
    return "";
  }
  return text;
}

// A caller line, now and then without "[n]", the town, the speed, "bps"
// or the date, or with a "[" in front.
std::string BoardCaller(MinStd& g, const std::string& date) {
  std::string line = BoardStamp(g);
  line += Choose(g, kBoardFirst);
  line += ' ';
  line += Choose(g, kBoardLast);
  if (Chance(g, 75)) line += " [" + std::to_string(1 + Draw(g, 3000)) + "]";
  if (!Chance(g, 5)) line += std::string(" - ") + Choose(g, kBoardPlaces);
  if (!Chance(g, 5)) line += " at " + std::to_string(Choose(g, kBoardSpeeds));
  if (!Chance(g, 15)) line += " bps";
  if (!Chance(g, 3)) line += " " + date;
  if (Chance(g, 2)) line.insert(0, "[");
  return line;
}

// A line that is no caller's; one kind carries a date, today's or not.
std::string BoardActivity(MinStd& g) {
  int kind = Draw(g, 6);
  if (kind == 5) return "";
  std::string line = BoardStamp(g);
  switch (kind) {
    case 0:
      line += "Read message area " + std::to_string(1 + Draw(g, 20));
      break;
    case 1:
      line += std::string("Logoff: ") + Choose(g, kBoardFirst);
      line += ", " + std::to_string(Draw(g, 60)) + " minutes";
      break;
    case 2:
      line += "Downloaded ZMODEM: GAMES42.ZIP";
      break;
    case 3:
      line += "Carrier lost at " + std::to_string(Choose(g, kBoardSpeeds)) + " bps ";
      line += Chance(g, 50) ? std::string(kBoardToday) : OtherDate(g);
      break;
    default:
      line += "Entered message to SYSOP";
      break;
  }
  return line;
}

// A line of `length` characters with `date` starting at column `at`
// (1-based), where it fits.
std::string BoardLongLine(MinStd& g, std::size_t length, std::size_t at, const std::string& date) {
  std::string line = BoardCaller(g, OtherDate(g));
  while (line.size() < length) {
    line += ' ';
    for (int i = 0; i < 100; ++i) line += "-=";
  }
  line.resize(length);
  if (at - 1 + date.size() <= length) line.replace(at - 1, date.size(), date);
  return line;
}

std::string BoardLine(MinStd& g) {
  int kind = Draw(g, 100);
  if (kind < 18) return BoardCaller(g, kBoardToday);
  if (kind < 43) return BoardCaller(g, OtherDate(g));
  if (kind < 50) return BoardCaller(g, Choose(g, kNearToday));
  if (kind < 88) return BoardActivity(g);
  // Past 132 characters, the date before, across or after column 132.
  auto length = static_cast<std::size_t>(133 + Draw(g, 170));
  auto anywhere = static_cast<std::size_t>(1 + Draw(g, length - 8));
  int pick = Draw(g, 42);  // columns 100 to 140, or anywhere
  std::size_t at = pick < 41 ? static_cast<std::size_t>(100 + pick) : anywhere;
  std::string date = Chance(g, 80) ? std::string(kBoardToday) : std::string(Choose(g, kNearToday));
  return BoardLongLine(g, length, at, date);
}

// Control bytes but CR, LF and Ctrl-Z, and the CP437 bytes above 127.
std::string NoiseBytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) {
    if ((c < 32 && c != '\r' && c != '\n' && c != 0x1A) || c >= 127) bytes += static_cast<char>(c);
  }
  return bytes;
}

std::string BoardLog(MinStd& g) {
  static const std::string noise = NoiseBytes();
  int size = Draw(g, 100);
  int lines = size < 3 ? 0 : size < 73 ? Draw(g, 30) : size < 91 ? 30 + Draw(g, 120) : 250 + Draw(g, 450);
  int mode = Draw(g, 10);  // 0-4 CR LF, 5 LF only, 6 CR only, 7-9 mixed
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    std::string line = BoardLine(g);
    if (Chance(g, 4)) {
      int bytes = 1 + Draw(g, 3);
      for (int k = 0; k < bytes; ++k) {
        char c = noise[static_cast<std::size_t>(Draw(g, noise.size()))];
        line.insert(static_cast<std::size_t>(Draw(g, line.size() + 1)), 1, c);
      }
    }
    std::string end = mode <= 4 ? "\r\n" : mode == 5 ? "\n" : mode == 6 ? "\r" : Choose(g, kLineEnds);
    if (i == lines && Chance(g, 20)) end.clear();  // the last line without its end
    text += line + end;
  }
  // A date broken by a line end.
  if (Chance(g, 3)) text += "10:00 CUT [1] - HERE at 2400 bps 03/0\r\n2/93\r\n";
  if (Chance(g, 8)) text.insert(static_cast<std::size_t>(Draw(g, text.size() + 1)), 1, '\x1A');
  if (Chance(g, 5)) text += '\x1A';
  return text;
}

// Up to 40 characters: letters, digits, punctuation and CP437 bytes.
std::string BoardName(MinStd& g) {
  std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789  -'!.";
  for (int c = 128; c <= 254; ++c) chars += static_cast<char>(c);
  std::string name;
  for (int n = Draw(g, 41); n > 0; --n) name += chars[static_cast<std::size_t>(Draw(g, chars.size()))];
  return name;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  Out o;
  o.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (o.fd < 0) Fail(path.c_str());
  o.buffer = bytes;
  FlushOut(o);
  if (close(o.fd) != 0) Fail(path.c_str());
}

void WriteBoards(const Options& opt) {
  if (mkdir(opt.out, 0777) != 0 && errno != EEXIST) Fail(opt.out);
  MinStd g{static_cast<std::int64_t>(opt.seed % 2147483646 + 1)};
  for (std::uint64_t n = 1; n <= opt.boards; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "R%03u", static_cast<unsigned>(n));
    std::string dir = std::string(opt.out) + "/" + name;
    if (mkdir(dir.c_str(), 0777) != 0) Fail(dir.c_str());
    WriteWhole(dir + "/dayroll.cfg", "ACTIVITY.LOG\r\n" + BoardName(g) + "\r\n");
    WriteWhole(dir + "/ACTIVITY.LOG", BoardLog(g));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options opt = ParseOptions(argc, argv);
  if (opt.boards > 0) {
    WriteBoards(opt);
    return 0;
  }
  int fd = open(opt.out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(opt.out);

  if (opt.sparse) {
    if (ftruncate(fd, static_cast<off_t>(opt.size)) != 0) Fail("ftruncate");
    if (close(fd) != 0) Fail("close");
    std::fprintf(stderr, "%s: %llu zero bytes, no line end\n", opt.out, static_cast<unsigned long long>(opt.size));
    return 0;
  }

  Rng rng{opt.seed};
  Counts today_counts;
  std::string today = TodayCalls(opt, rng, today_counts);

  Out o;
  o.fd = fd;
  std::int64_t today_day = DaysFromCivil(opt.today_year, opt.today_month, opt.today_day);
  std::int64_t first_day = DaysFromCivil(opt.today_year - opt.years, opt.today_month, 1);
  std::int64_t span = today_day - first_day;  // past days: first_day .. today_day - 1
  std::uint64_t room = opt.size > today.size() ? opt.size - today.size() : 0;
  // The day of a past call follows from how much of the room is used, so the
  // dates climb evenly from the first day to yesterday.
  std::int64_t shown_day = -1;
  Date date{};
  while (o.counts.bytes < room) {
    double done = static_cast<double>(o.counts.bytes) / static_cast<double>(room);
    auto at = static_cast<std::int64_t>(done * static_cast<double>(span));
    std::int64_t day = first_day + (at < span ? at : span - 1);
    if (day != shown_day) {
      date = MakeDate(day);
      shown_day = day;
    }
    double within = done * static_cast<double>(span) - static_cast<double>(at);
    Call(o, rng, opt, date, static_cast<int>(within * 1380), false);
  }
  o.buffer.append(today);
  FlushOut(o);
  if (close(fd) != 0) Fail("close");

  Counts all = o.counts;
  all.bytes += today_counts.bytes;
  all.lines += today_counts.lines;
  std::fprintf(stderr,
               "%s: %llu bytes, %llu lines, %llu past calls, %llu calls of today (%llu with [n], "
               "%llu dated lines of today)\n",
               opt.out, static_cast<unsigned long long>(all.bytes), static_cast<unsigned long long>(all.lines),
               static_cast<unsigned long long>(all.past_calls), static_cast<unsigned long long>(today_counts.today_calls),
               static_cast<unsigned long long>(today_counts.today_numbered),
               static_cast<unsigned long long>(today_counts.today_dated_lines));
  return 0;
}
