// The whole scan over any bytes as the activity log. The fast scan (it
// searches the buffer for today's date) must give the same bulletin and the
// same console as reading the log line by line, for the full buffer and for
// small ones whose refills fall inside lines, dates and CR LF pairs, with
// the log read through a pipe (as a FIFO) and mapped in windows whose ends
// fall there too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "bulletin/bulletin.h"
#include "fuzz_support.h"
#include "platform/posix/posix_testing.h"
#include "scan/find_date_testing.h"
#include "scan/log_scan_testing.h"

namespace {

// The smallest buffer the scan is made for: one examined line and a date.
constexpr std::size_t kSmallestBuffer = kLogLineLength + 8 + 1;

struct Paths {
  std::string dir, log, reference, fast;
};

// The scratch directory's name is made once; the directory itself lives only
// while an input runs, since libFuzzer ends without running exit handlers
// and would leave it behind. After a finding it stays, with the files.
const Paths& ScratchPaths() {
  static Paths paths = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/dayroll-fuzz-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    FUZZ_REQUIRE(rmdir(templ.c_str()) == 0);
    return Paths{templ, templ + "/ACTIVITY.LOG", templ + "/REF.BBS", templ + "/FAST.BBS"};
  }();
  return paths;
}

void MakeScratch(const Paths& p) {
  if (mkdir(p.dir.c_str(), 0700) != 0) {
    std::perror(p.dir.c_str());
    std::abort();
  }
}

void RemoveScratch(const Paths& p) {
  unlink(p.log.c_str());
  unlink(p.reference.c_str());
  unlink(p.fast.c_str());
  FUZZ_REQUIRE(rmdir(p.dir.c_str()) == 0);
}

void WriteLog(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_REQUIRE(fd >= 0);
  FUZZ_REQUIRE(WriteAllBytes(fd, bytes));
  FUZZ_REQUIRE(close(fd) == 0);
}

std::string ReadWhole(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_REQUIRE(fd >= 0);
  std::string out;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    FUZZ_REQUIRE(n >= 0);
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return out;
}

// A run as the driver sets it up for the scan: a fresh bulletin holding the
// header, the log open, 2 March 1993 on the clock.
// The log buffer of the real program, and the one that every run here uses
// (the runs come one after another).
constexpr std::size_t kLogBufferSize = 64 * 1024;
char g_log_buffer[kLogBufferSize];

std::string RowBytes(const Console& c, int row) {
  std::string bytes;
  for (const Cell& cell : c.cells[row - 1]) bytes.push_back(static_cast<char>(cell.glyph));
  return bytes;
}

// A pipe holding all of `log`, its writing end closed.
int PipeHolding(std::string_view log) {
  int fds[2];
  FUZZ_REQUIRE(pipe2(fds, O_CLOEXEC) == 0);
  FUZZ_REQUIRE(fcntl(fds[1], F_SETPIPE_SZ, 64 * 1024) >= static_cast<int>(log.size()));
  FUZZ_REQUIRE(WriteAllBytes(fds[1], log));
  FUZZ_REQUIRE(close(fds[1]) == 0);
  return fds[0];
}

// The log from its file, or from a pipe holding `piped`.
void StartRun(RunState& run, Console& console, const std::string& bulletin, std::size_t capacity,
              const std::string_view* piped = nullptr) {
  console.output = ConsoleOutput::kModelOnly;
  run.console = &console;
  run.clock.fixed = true;
  run.clock.fixed_at = ClockReading{1993, 3, 2, 10, 15, 0, 0};
  run.bulletin_path = bulletin.c_str();
  AssignText(run.config.ActivityLogPath, "ACTIVITY.LOG");
  WriteBulletinHeader(run);
  int fd = piped ? PipeHolding(*piped) : OpenForReading(ScratchPaths().log.c_str());
  FUZZ_REQUIRE(fd >= 0);
  AttachReader(run.log, fd, g_log_buffer, static_cast<long>(capacity));
}

// The log closed, and the bulletin's lock dropped for the next run.
void EndRun(RunState& run) {
  close(run.log.handle);
  if (run.bulletin_lock >= 0) close(run.bulletin_lock);
}

void PrintEscaped(const char* label, std::string_view bytes) {
  std::fprintf(stderr, "%s (%zu bytes): \"", label, bytes.size());
  for (unsigned char ch : bytes) {
    if (ch == '\\' || ch == '"') std::fprintf(stderr, "\\%c", ch);
    else if (ch >= 0x20 && ch < 0x7F) std::fputc(ch, stderr);
    else std::fprintf(stderr, "\\x%02x", ch);
  }
  std::fprintf(stderr, "\"\n");
}

// The header, then only whole rows: each opens with the name colour and ends
// in CR LF, and a row never holds a CR of its own (the log's lines end there).
void CheckBulletinShape(std::string_view bulletin) {
  std::string header(BulletinHeader().View());
  FUZZ_REQUIRE(bulletin.substr(0, header.size()) == header);
  std::string_view rows = bulletin.substr(header.size());
  while (!rows.empty()) {
    std::size_t end = rows.find("\r\n");
    FUZZ_REQUIRE(end != std::string_view::npos);
    std::string_view row = rows.substr(0, end + 2);
    FUZZ_REQUIRE(row.size() >= 11 && row.size() <= 93);
    FUZZ_REQUIRE(row.substr(0, 4) == "@0C@");
    FUZZ_REQUIRE(row.substr(0, end).find('\r') == std::string_view::npos);
    rows.remove_prefix(end + 2);
  }
}

bool SameScreen(const Console& a, const Console& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.x == b.x && a.y == b.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Paths& paths = ScratchPaths();
  MakeScratch(paths);
  std::string_view log(reinterpret_cast<const char*>(data), size);
  WriteLog(paths.log, log);

  // Plain DOS line reading: what the scan has to agree with.
  Console reference_console;
  RunState reference;
  StartRun(reference, reference_console, paths.reference, kLogBufferSize);
  while (!TextAtEnd(reference.log)) {
    Text132 line;
    ReadTextLine(reference.log, line);
    HandleLogLine(reference, line.View());
  }
  EndRun(reference);
  std::string expected = ReadWhole(paths.reference);
  CheckBulletinShape(expected);

  // The buffer size comes from the input's length, so it varies without
  // taking bytes away from the log; so do the mapped windows' size and
  // which width of the date search goes with which buffer, every width this
  // machine has once per input. Each buffer is used piped and mapped.
  const std::size_t capacities[] = {kLogBufferSize, kSmallestBuffer, kSmallestBuffer + size % 115};
  const long windows[] = {static_cast<long>(kSmallestBuffer + size % 97), static_cast<long>(kSmallestBuffer),
                          4096 + static_cast<long>(size % 211)};
  SiftWidth widths[3];
  std::size_t width_count = 0;
  for (SiftWidth w : {SiftWidth::kPlain, SiftWidth::kSse2, SiftWidth::kAvx2}) {
    if (HaveSiftWidth(w)) widths[width_count++] = w;
  }
  const SiftWidth widest = CurrentSiftWidth();
  const long program_window = g_file_window_bytes;
  for (std::size_t i = 0; i < std::size(capacities); ++i) {
    for (bool piped : {true, false}) {
      const std::size_t capacity = capacities[i];
      const SiftWidth width = widths[(size + i) % width_count];
      UseSiftWidth(width);
      g_file_window_bytes = piped ? program_window : windows[i];
      Console console;
      RunState run;
      StartRun(run, console, paths.fast, capacity, piped ? &log : nullptr);
      LogScan(run);
      EndRun(run);
      g_file_window_bytes = program_window;
      std::string got = ReadWhole(paths.fast);
      bool same_bulletin = got == expected;
      bool same_screen = SameScreen(console, reference_console);
      if (!same_bulletin || !same_screen) {
        if (piped) {
          std::fprintf(stderr, "\npiped scan with a %zu-byte buffer", capacity);
        } else {
          std::fprintf(stderr, "\nmapped scan in windows of %ld bytes with a %zu-byte buffer", windows[i], capacity);
        }
        std::fprintf(stderr, ", sift width %d, differs from line-by-line reading (files in %s)\n",
                     static_cast<int>(width), paths.dir.c_str());
        PrintEscaped("log", log);
        PrintEscaped("line by line", std::string_view(expected).substr(static_cast<std::size_t>(BulletinHeader().length)));
        PrintEscaped("scan", std::string_view(got).substr(std::min(got.size(), static_cast<std::size_t>(BulletinHeader().length))));
        for (int r = 1; r <= kScreenRows && !same_screen; ++r) {
          std::string a = RowBytes(reference_console, r), b = RowBytes(console, r);
          if (a != b) {
            std::fprintf(stderr, "screen row %d:\n", r);
            PrintEscaped("  line by line", a);
            PrintEscaped("  scan", b);
          }
        }
      }
      FUZZ_REQUIRE(same_bulletin);
      FUZZ_REQUIRE(same_screen);
    }
  }
  UseSiftWidth(widest);
  RemoveScratch(paths);
  return 0;
}
