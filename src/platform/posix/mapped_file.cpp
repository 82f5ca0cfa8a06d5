// Mapped windows of a file (the activity log), so the scan reads the bytes
// in the page cache where they are instead of having read(2) copy them.
// One window of at most g_file_window_bytes at a time, the one before
// unmapped, so a log of any size costs a few MiB of address space and of
// resident pages.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <limits>

#include "platform/platform.h"
#include "platform/posix/posix_testing.h"

long g_file_window_bytes = 4L * 1024 * 1024;

namespace {

struct MappedWindow {
  int handle = -1;
  char* base = nullptr;     // the mapping, page-aligned
  std::size_t length = 0;   // its length, whole pages
  long size_seen = 0;       // the file's size at the last look
  volatile sig_atomic_t lost = 0;  // a fault replaced some of its pages by zeros
};

MappedWindow g_window;
bool g_fault_handler_installed = false;
struct sigaction g_previous_bus{};

long PageSize() {
  static const long size = sysconf(_SC_PAGESIZE);
  return size;
}

void Unmap() {
  if (g_window.base != nullptr) munmap(g_window.base, g_window.length);
  g_window.base = nullptr;
  g_window.length = 0;
}

// A file cut short after its size was looked at: its pages past the new end
// fault (SIGBUS) when read. Those of our window are replaced by zero pages,
// which hold no date, line end or Ctrl-Z, so the scan goes on to the
// window's end, where the next look at the size (or EndFileWindows) fails
// the read. Any other SIGBUS is left to the handler there was before, which
// the faulting access meets again on return. (mmap is a bare system call on
// Linux, safe here in practice though POSIX does not list it.)
void OnBusError(int sig, siginfo_t* info, void* context) {
  (void)sig;
  (void)context;
  char* at = static_cast<char*>(info->si_addr);
  char* base = g_window.base;
  if (base != nullptr && at >= base && at < base + g_window.length) {
    std::size_t page = static_cast<std::size_t>(PageSize());
    char* from = base + static_cast<std::size_t>(at - base) / page * page;
    std::size_t rest = g_window.length - static_cast<std::size_t>(from - base);
    if (mmap(from, rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      g_window.lost = 1;
      return;
    }
  }
  sigaction(SIGBUS, &g_previous_bus, nullptr);
}

void InstallFaultHandler() {
  if (g_fault_handler_installed) return;
  struct sigaction sa{};
  sa.sa_sigaction = OnBusError;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGBUS, &sa, &g_previous_bus) == 0) g_fault_handler_installed = true;
}

}  // namespace

WindowResult MapFileWindow(int handle, long offset, const char*& bytes, long& length, int& error) {
  if (g_window.handle != handle) {
    Unmap();
    g_window.handle = handle;
    g_window.size_seen = 0;
    g_window.lost = 0;
  }
  bool first = g_window.base == nullptr;
  struct stat st{};
  if (fstat(handle, &st) != 0) {
    error = errno;
    return WindowResult::kFailed;
  }
  // A FIFO or a device streams; an empty regular file may still be one
  // whose size says nothing (/proc), and reading costs nothing there.
  if (!S_ISREG(st.st_mode) || (first && st.st_size == 0)) return WindowResult::kUnmappable;
  // Offsets are longs: where they are 32 bits, a larger file is read.
  if (st.st_size > std::numeric_limits<long>::max()) {
    if (first) return WindowResult::kUnmappable;
    error = EOVERFLOW;
    return WindowResult::kFailed;
  }
  if (g_window.lost || st.st_size < g_window.size_seen) {
    error = kErrorFileShrank;
    return WindowResult::kFailed;
  }
  g_window.size_seen = static_cast<long>(st.st_size);
  if (offset >= g_window.size_seen) return WindowResult::kEnd;

  long start = offset - offset % PageSize();
  long want = g_window.size_seen - offset;
  if (want > g_file_window_bytes) want = g_file_window_bytes;
  std::size_t span = static_cast<std::size_t>(offset - start + want);
  // The window before goes first: the new one holds its unread bytes, and
  // the two are never resident at once.
  Unmap();
  void* p = mmap(nullptr, span, PROT_READ, MAP_SHARED, handle, static_cast<off_t>(start));
  if (p == MAP_FAILED) {
    if (first) return WindowResult::kUnmappable;  // a file system that cannot map: read it
    error = errno;
    return WindowResult::kFailed;
  }
  InstallFaultHandler();
  std::size_t page = static_cast<std::size_t>(PageSize());
  g_window.base = static_cast<char*>(p);
  g_window.length = (span + page - 1) / page * page;
  bytes = g_window.base + (offset - start);
  length = want;
  return WindowResult::kMapped;
}

bool EndFileWindows(int handle, int& error) {
  if (g_window.handle != handle) return true;
  Unmap();
  g_window.handle = -1;
  if (g_window.lost) {
    g_window.lost = 0;
    error = kErrorFileShrank;
    return false;
  }
  return true;
}
