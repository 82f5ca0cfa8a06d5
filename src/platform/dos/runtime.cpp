// What a C++ program needs before main and around it, with no C library:
// static constructors, argc/argv from the PSP, the memory functions the
// compiler calls, 64-bit division, and the process end. DOS builds only.
#include "platform/dos/command_tail.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/long_division.h"
#include "platform/platform.h"

#include <stddef.h>

using Size = size_t;

extern "C" {
using InitFunction = void (*)();
extern InitFunction __init_array_start[];
extern InitFunction __init_array_end[];

char** g_dos_argv;
int DosStart();
[[noreturn]] void DosEnd(int code);

void* memcpy(void* to, const void* from, Size count);
void* memmove(void* to, const void* from, Size count);
void* memset(void* to, int byte, Size count);
int memcmp(const void* a, const void* b, Size count);
int bcmp(const void* a, const void* b, Size count);
unsigned long long __udivdi3(unsigned long long n, unsigned long long d);
unsigned long long __umoddi3(unsigned long long n, unsigned long long d);
long long __divdi3(long long n, long long d);
long long __moddi3(long long n, long long d);
int __cxa_atexit(void (*destructor)(void*), void* object, void* dso);
void* __dso_handle;
}

namespace {

// argv: "DAYROLL", the words of the command tail (at most 64 fit in its 127
// bytes), and the null that ends it.
constexpr int kMaxWords = (kCommandTailMax + 1) / 2;
char g_tail_words[kCommandTailMax + 1];
char* g_argv[1 + kMaxWords + 1];
char g_program_name[] = "DAYROLL";

}  // namespace

// Called by _start with .bss cleared and the stack set.
int DosStart() {
  for (InitFunction* f = __init_array_start; f != __init_array_end; ++f) (*f)();
  // In a .COM, the PSP is at offset 0 of our own segment: the command tail's
  // length byte at 80h, the bytes after it.
  const unsigned char* psp_tail = reinterpret_cast<const unsigned char*>(0x80);
  g_argv[0] = g_program_name;
  int words = SplitCommandTail(psp_tail + 1, psp_tail[0], g_tail_words, g_argv + 1, kMaxWords);
  g_argv[1 + words] = nullptr;
  g_dos_argv = g_argv;
  return 1 + words;
}

void DosEnd(int code) { FinishProcess(code); }

// The memory functions: string instructions, DF clear as _start left it.
void* memcpy(void* to, const void* from, Size count) {
  void* d = to;
  asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(count) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, Size count) {
  unsigned char* d = static_cast<unsigned char*>(to);
  const unsigned char* s = static_cast<const unsigned char*>(from);
  if (d <= s || d >= s + count) return memcpy(to, from, count);
  // Overlapping with the target above the source: copy from the end down.
  d += count - 1;
  s += count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
  return to;
}

void* memset(void* to, int byte, Size count) {
  void* d = to;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(byte) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, Size count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (Size i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

int bcmp(const void* a, const void* b, Size count) { return memcmp(a, b, count); }

unsigned long long __udivdi3(unsigned long long n, unsigned long long d) {
  unsigned long long r = 0;
  return DivideUnsigned64(n, d, r);
}

unsigned long long __umoddi3(unsigned long long n, unsigned long long d) {
  unsigned long long r = 0;
  DivideUnsigned64(n, d, r);
  return r;
}

long long __divdi3(long long n, long long d) {
  long long r = 0;
  return DivideSigned64(n, d, r);
}

long long __moddi3(long long n, long long d) {
  long long r = 0;
  DivideSigned64(n, d, r);
  return r;
}

DosRegisters::DosRegisters() : eax(0), ebx(0), ecx(0), edx(0), esi(0), edi(0), flags(0) {}

// Destructors of statics are never run: the process ends through int 21h
// AH=4Ch, and everything it owned goes with it.
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
