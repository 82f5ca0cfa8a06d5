// Files through int 21h handles. DOS builds only.
#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_errors.h"
#include "platform/platform.h"

namespace {

// Bytes per read or write call: CX is 16 bits, and no buffer in a 64 KB
// segment is larger.
constexpr long kMaxTransfer = 0x8000;

unsigned long Address(const void* p) { return reinterpret_cast<unsigned long>(p) & 0xFFFFu; }

// The error of a failed call (AX with carry set). A critical error that our
// int 24h handler failed comes back as 53h; its cause (drive not ready,
// write-protected, ...) is DOS's extended error.
int FailureCode(unsigned long ax) {
  int code = static_cast<int>(ax & 0xFFFFu);
  if (code == kDosFailedCriticalError) {
    DosRegisters r;
    r.eax = 0x5900;
    r.ebx = 0;
    DosInt21(&r);
    int cause = static_cast<int>(r.eax & 0xFFFFu);
    if (cause != 0 && cause != kDosFailedCriticalError) code = cause;
  }
  return code;
}

bool Call(DosRegisters& r, int& error) {
  DosInt21(&r);
  if ((r.flags & kCarryFlag) == 0) return true;
  error = FailureCode(r.eax);
  return false;
}

}  // namespace

int OpenFile(const char* path, FileMode mode, int& error) {
  DosRegisters r;
  r.edx = Address(path);
  switch (mode) {
    case FileMode::kRead:
      r.eax = 0x3D00;  // read only; DOS refuses a directory
      break;
    case FileMode::kCreate:
      r.eax = 0x3C00;  // created or truncated, no attributes
      r.ecx = 0;
      break;
    case FileMode::kAppend:
      r.eax = 0x3D01;  // write only; fails when the file is missing
      break;
  }
  if (!Call(r, error)) return -1;
  int handle = static_cast<int>(r.eax & 0xFFFFu);
  if (mode == FileMode::kAppend) {
    DosRegisters seek;
    seek.eax = 0x4202;  // to the end, offset CX:DX = 0
    seek.ebx = static_cast<unsigned long>(handle);
    if (!Call(seek, error)) {
      int ignored = 0;
      CloseFile(handle, ignored);
      return -1;
    }
  }
  return handle;
}

long ReadFile(int handle, char* into, long capacity, int& error) {
  // Files and devices only: nothing on DOS waits the way a FIFO does, so a
  // break never cuts a read short.
  if (capacity <= 0) return 0;
  if (capacity > kMaxTransfer) capacity = kMaxTransfer;
  DosRegisters r;
  r.eax = 0x3F00;
  r.ebx = static_cast<unsigned long>(handle);
  r.ecx = static_cast<unsigned long>(capacity);
  r.edx = Address(into);
  if (!Call(r, error)) return -1;
  return static_cast<long>(r.eax & 0xFFFFu);
}

bool WriteFile(int handle, const char* bytes, long length, int& error) {
  // Never a write of no bytes: DOS takes it as "truncate the file here".
  while (length > 0) {
    long part = length > kMaxTransfer ? kMaxTransfer : length;
    DosRegisters r;
    r.eax = 0x4000;
    r.ebx = static_cast<unsigned long>(handle);
    r.ecx = static_cast<unsigned long>(part);
    r.edx = Address(bytes);
    if (!Call(r, error)) return false;
    long written = static_cast<long>(r.eax & 0xFFFFu);
    if (written < part) {
      error = kDosDiskFull;
      return false;
    }
    bytes += part;
    length -= part;
  }
  return true;
}

bool CloseFile(int handle, int& error) {
  DosRegisters r;
  r.eax = 0x3E00;
  r.ebx = static_cast<unsigned long>(handle);
  return Call(r, error);
}

char* LogReadBuffer(long& size) {
  // In .bss, so the linker script's check of the segment counts it.
  static char buffer[kDosLogReadBufferSize];
  size = sizeof buffer;
  return buffer;
}
