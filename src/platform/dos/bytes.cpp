// The byte searches of the scan's hot loop. On x86 they are string
// instructions: the emulated CPU of DOSBox runs REPNE SCASB as one
// instruction repeated in a loop of its own, ten times the speed of a byte
// loop compiled to 16-bit code. The same instructions run in 32- and 64-bit
// mode (EDI/RDI and ECX/RCX in place of DI and CX), so the host tests run
// exactly this code; other hosts get the plain loops.
//
// In the DOS program DI and CX are 16 bits, which every range in our one
// segment fits. ES is DS in a .COM. The compiled code counts on the
// direction flag being clear, so the backward search sets it and clears it
// again within one asm statement.
#include "platform/bytes.h"

#if defined(__i386__) || defined(__x86_64__)

namespace {

// The count of bytes SCASB is left with after it stopped, and whether it
// stopped on `byte` (ZF set), for the `count` bytes from `at`, upwards or
// downwards.
struct Scan {
  unsigned long left;
  bool found;
};

Scan ScanUp(const char* at, unsigned long count, char byte) {
  unsigned long di = reinterpret_cast<unsigned long>(at);
  Scan s{count, false};
  asm("repne scasb" : "+D"(di), "+c"(s.left), "=@ccz"(s.found) : "a"(byte) : "memory");
  return s;
}

Scan ScanDown(const char* at, unsigned long count, char byte) {
  unsigned long di = reinterpret_cast<unsigned long>(at);
  Scan s{count, false};
  // CLD does not touch ZF.
  asm("std\n\trepne scasb\n\tcld"
      : "+D"(di), "+c"(s.left), "=@ccz"(s.found)
      : "a"(byte)
      : "memory");
  return s;
}

}  // namespace

const char* FindByte(const char* from, const char* to, char byte) {
  if (to <= from) return nullptr;  // REPNE with CX = 0 would leave ZF as it was
  Scan s = ScanUp(from, static_cast<unsigned long>(to - from), byte);
  // The byte found is the last one compared: the one before the `left` not reached.
  return s.found ? to - 1 - s.left : nullptr;
}

const char* FindLastByte(const char* from, const char* to, char byte) {
  if (to <= from) return nullptr;
  Scan s = ScanDown(to - 1, static_cast<unsigned long>(to - from), byte);
  // Going down, the `left` bytes not reached are the range's first ones.
  return s.found ? from + s.left : nullptr;
}

#else

const char* FindByte(const char* from, const char* to, char byte) {
  for (const char* p = from; p < to; ++p) {
    if (*p == byte) return p;
  }
  return nullptr;
}

const char* FindLastByte(const char* from, const char* to, char byte) {
  for (const char* p = to; p > from;) {
    --p;
    if (*p == byte) return p;
  }
  return nullptr;
}

#endif
