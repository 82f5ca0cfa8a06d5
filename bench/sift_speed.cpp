// The scan's date search alone, at each width this machine has, to tell
// what limits the scan: the reads, or the search through what was read.
// For each width it times
//   read:   read(2) of the whole log into one buffer, nothing else
//   search: the same reads, each buffer searched for the date and the
//           Ctrl-Z the way the scan does it (FindDateOrByte)
//   hot:    the search alone, over one buffer of the log's bytes read once
//           and searched again and again, as many bytes as the log holds
//   hot date only: the same with FindDate, which does not stop at Ctrl-Z
// and prints the best of RUNS tries of each, in ms and in GB/s.
//
// Usage: dayroll_sift_speed LOG DATE [BUFFER [RUNS]]   (BUFFER: bytes read
//        at a time, default 65536; RUNS default 5)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "scan/find_date_testing.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "dayroll_sift_speed: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Pass {
  double seconds = 0;
  long finds = 0;  // dates (and Ctrl-Z) found, so the work cannot be left out
};

// Reads the whole log `buffer_size` bytes at a time; with `search`, looks
// through each buffer for every date and Ctrl-Z in it.
Pass ReadPass(const char* path, char* buffer, std::size_t buffer_size, const std::string& date, bool search) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(path);
  Pass pass;
  double start = Now();
  for (;;) {
    ssize_t n = read(fd, buffer, buffer_size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read");
    if (n == 0) break;
    if (!search) continue;
    const char* at = buffer;
    const char* end = buffer + n;
    while ((at = FindDateOrByte(at, end, date.data(), static_cast<int>(date.size()), '\x1a')) != nullptr) {
      ++pass.finds;
      ++at;
    }
  }
  pass.seconds = Now() - start;
  close(fd);
  return pass;
}

// Searches one buffer of the log's bytes `rounds` times; for the date and
// the Ctrl-Z, or with `date_only` for the date alone.
Pass HotPass(const char* buffer, std::size_t size, long rounds, const std::string& date, bool date_only) {
  Pass pass;
  const int length = static_cast<int>(date.size());
  double start = Now();
  for (long r = 0; r < rounds; ++r) {
    const char* at = buffer;
    const char* end = buffer + size;
    while ((at = date_only ? FindDate(at, end, date.data(), length)
                           : FindDateOrByte(at, end, date.data(), length, '\x1a')) != nullptr) {
      ++pass.finds;
      ++at;
    }
  }
  pass.seconds = Now() - start;
  return pass;
}

void Print(const char* what, const Pass& best, double bytes) {
  std::printf("  %-14s %8.1f ms %7.2f GB/s  (%ld found)\n", what, best.seconds * 1e3, bytes / best.seconds / 1e9,
              best.finds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: dayroll_sift_speed LOG DATE [BUFFER [RUNS]]\n");
    return 2;
  }
  const char* path = argv[1];
  const std::string date = argv[2];
  const std::size_t buffer_size = argc >= 4 ? std::strtoul(argv[3], nullptr, 10) : 65536;
  const int runs = argc >= 5 ? std::atoi(argv[4]) : 5;
  if (buffer_size < 64 || runs < 1) {
    std::fprintf(stderr, "dayroll_sift_speed: BUFFER must be at least 64 and RUNS at least 1\n");
    return 2;
  }
  struct stat st{};
  if (stat(path, &st) != 0) Fail(path);
  const double bytes = static_cast<double>(st.st_size);
  // Page-aligned, as cat's is: where the destination of read(2) lies within
  // a page relative to the file's bytes matters to the kernel's copy on some
  // CPUs (on this machine's AMD EPYC, a destination 1 to 31 bytes past the
  // source's page offset makes the copy several times slower).
  std::unique_ptr<char, decltype(&std::free)> buffer(
      static_cast<char*>(std::aligned_alloc(4096, (buffer_size + 4095) / 4096 * 4096)), &std::free);
  if (!buffer) Fail("aligned_alloc");

  // The hot buffer: a piece from the middle of the log, where the past
  // calls are, not today's.
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(path);
  auto hot = std::make_unique<char[]>(buffer_size);
  ssize_t hot_size = pread(fd, hot.get(), buffer_size, st.st_size / 2);
  close(fd);
  if (hot_size <= 0) Fail("pread");
  const long rounds = static_cast<long>(bytes / static_cast<double>(hot_size)) + 1;

  std::printf("%s: %.0f bytes, read %zu at a time, best of %d\n", path, bytes, buffer_size, runs);
  Pass read_best;
  for (SiftWidth w : {SiftWidth::kPlain, SiftWidth::kSse2, SiftWidth::kAvx2}) {
    if (!HaveSiftWidth(w)) continue;
    UseSiftWidth(w);
    Pass search_best, hot_best, date_best;
    for (int i = 0; i < runs; ++i) {
      Pass r = ReadPass(path, buffer.get(), buffer_size, date, false);
      Pass s = ReadPass(path, buffer.get(), buffer_size, date, true);
      Pass h = HotPass(hot.get(), static_cast<std::size_t>(hot_size), rounds, date, false);
      Pass d = HotPass(hot.get(), static_cast<std::size_t>(hot_size), rounds, date, true);
      if (read_best.seconds == 0 || r.seconds < read_best.seconds) read_best = r;
      if (i == 0 || s.seconds < search_best.seconds) search_best = s;
      if (i == 0 || h.seconds < hot_best.seconds) hot_best = h;
      if (i == 0 || d.seconds < date_best.seconds) date_best = d;
    }
    std::printf("%s\n", SiftWidthName(w));
    Print("search", search_best, bytes);
    Print("hot", hot_best, static_cast<double>(hot_size) * static_cast<double>(rounds));
    Print("hot date only", date_best, static_cast<double>(hot_size) * static_cast<double>(rounds));
  }
  Print("read", read_best, bytes);
  return 0;
}
