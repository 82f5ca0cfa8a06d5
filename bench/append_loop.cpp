// The floor that one opening per row sets: appends ROWS rows of 91 bytes to
// FILE, each with its own open(O_APPEND), write and close, the way dayroll
// adds a caller to its bulletin. FILE is created empty first.
//
// Usage: dayroll_append_loop FILE [ROWS]   (ROWS defaults to 100000)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "dayroll_append_loop: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: dayroll_append_loop FILE [ROWS]\n");
    return 2;
  }
  const char* path = argv[1];
  long rows = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 100000;

  // A bulletin row as dayroll lays it out: colour codes, three padded columns, CR LF.
  std::string row = "@0C@";
  row += "10:15 @0F@JANE DOE";
  row.resize(4 + 34, ' ');
  row += "@0D@SPRINGFIELD, IL";
  row.resize(4 + 34 + 4 + 38, ' ');
  row += "@0B@14400\r\n";  // 91 bytes in all

  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || close(fd) != 0) Fail(path);
  for (long i = 0; i < rows; ++i) {
    fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) Fail("open");
    if (write(fd, row.data(), row.size()) != static_cast<ssize_t>(row.size())) Fail("write");
    if (close(fd) != 0) Fail("close");
  }
  return 0;
}
