// TICKS.COM: appends "LABEL TICKS" to a file, TICKS being the BIOS tick
// count (18.2 a second), for timing the command between two calls in a
// batch file. It first waits for the count to change, so every reading is
// taken at the start of a tick: an interval then runs from the tick after
// one command to the tick after the next, never short, at most a tick long.
//
// Usage: TICKS FILE LABEL    (FILE must exist; exit code 0, or 1 failed)
#include "platform/dos/dos_calls.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  long start = BiosTicks();
  long now = start;
  while (now == start) now = BiosTicks();
  char line[48];
  int length = 0;
  for (const char* p = argv[2]; *p != '\0' && length < 32; ++p) line[length++] = *p;
  line[length++] = ' ';
  char digits[12];
  int count = 0;
  unsigned long value = static_cast<unsigned long>(now);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) line[length++] = digits[--count];
  line[length++] = '\r';
  line[length++] = '\n';
  int error = 0;
  int handle = OpenFile(argv[1], FileMode::kAppend, error);
  if (handle < 0) return 1;
  bool ok = WriteFile(handle, line, length, error);
  return CloseFile(handle, error) && ok ? 0 : 1;
}
