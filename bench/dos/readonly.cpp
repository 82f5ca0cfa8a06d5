// READONLY.COM: reads a file through and exits, nothing else: the floor for
// DAYROLL.COM's scan of the same log. It reads with the platform layer's
// own calls into the same buffer the log scan gets (LogReadBuffer, the size
// kDosLogReadBufferSize), so what differs from dayroll is the scan.
//
// Usage: READONLY FILE [PASS]
//   PASS  F: also one search of each buffer for a Ctrl-Z with the platform's
//         FindByte (the byte loop the scan's searches are made of);
//         S: the same search with REPNE SCASB, DOS's string instruction.
//         What either adds to the plain read is the cost of one pass.
// Exit code 0 read through, 1 failed, 2 usage, 3 a Ctrl-Z found (the
// benchmark's log holds none: a search that finds one is wrong).
#include "platform/dos/dos_calls.h"
#include "platform/bytes.h"
#include "platform/platform.h"

namespace {

// Whether [from, from + count) holds a Ctrl-Z, by the string instruction:
// DI and CX are 16 bits in real mode, which is what a buffer in our
// segment needs.
bool ScanForCtrlZ(const char* from, long count) {
  unsigned long di = reinterpret_cast<unsigned long>(from) & 0xFFFFu;
  unsigned long cx = static_cast<unsigned long>(count);
  unsigned char found = 0;
  asm volatile("cld\n\trepne scasb\n\tsetz %0" : "=q"(found), "+D"(di), "+c"(cx) : "a"(0x1Au) : "cc", "memory");
  return found != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  char pass = argc > 2 ? argv[2][0] : '\0';
  long size = 0;
  char* buffer = LogReadBuffer(size);
  int error = 0;
  int handle = OpenFile(argv[1], FileMode::kRead, error);
  if (handle < 0) return 1;
  long found = 0;
  for (;;) {
    long n = ReadFile(handle, buffer, size, error);
    if (n < 0) return 1;
    if (n == 0) break;
    if (pass == 'F' && FindByte(buffer, buffer + n, '\x1A') != nullptr) ++found;
    if (pass == 'S' && ScanForCtrlZ(buffer, n)) ++found;
  }
  if (found != 0) return 3;
  return CloseFile(handle, error) ? 0 : 1;
}
