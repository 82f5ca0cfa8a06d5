// Writes an activity log the way a board grows one, for the benchmark:
// years of past calls, then today's calls at the end. Each call is a caller
// line with its date, a few activity lines without one, and a logoff.
// Lines end in CR LF. The same arguments always give the same bytes.
//
// Usage: dayroll_genlog [--size BYTES] [--today MM/DD/YY] [--today-calls N]
//                       [--unnumbered PERCENT] [--years N] [--seed N] [--sparse] OUT
//   --size         target size of the whole log (K, M, G suffixes: powers of
//                  1024); past calls fill what today's calls leave. 0: only
//                  today's calls.
//   --today        the date of today's calls (default 03/02/93)
//   --today-calls  how many calls of today (default 100)
//   --unnumbered   percent of callers shown without "[n]" (default 10)
//   --years        how far back the past calls reach (default 6)
//   --sparse       a file of --size zero bytes and no line end at all, made
//                  with ftruncate (takes no disk space)
// A summary goes to standard error.
#include <fcntl.h>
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
               "                      [--unnumbered PERCENT] [--years N] [--seed N] [--sparse] OUT\n");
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

}  // namespace

int main(int argc, char** argv) {
  Options opt = ParseOptions(argc, argv);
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
