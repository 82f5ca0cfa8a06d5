// The few ways out of C++ on DOS, written in start.S: software interrupts
// with every register in and out, far memory, interrupt vectors, and the
// flag the break handlers set. DOS builds only.
#pragma once

// The registers of an interrupt call: loaded before `int`, stored after it,
// with the flags as the call left them. Segment registers stay ours.
struct DosRegisters {
  // All zero. Out of line (runtime.cpp): a call is shorter than the seven
  // 32-bit stores at each of the many places that make a set.
  DosRegisters();
  unsigned long eax, ebx, ecx, edx, esi, edi;
  unsigned long flags;
};

constexpr unsigned long kCarryFlag = 0x0001;
constexpr unsigned long kZeroFlag = 0x0040;

// The routines of start.S take their arguments from the stack, whereas the
// compiled code passes its first three in EAX, EDX and ECX (-mregparm=3).
#define DOS_STACK_ARGUMENTS __attribute__((regparm(0)))

extern "C" {
DOS_STACK_ARGUMENTS void DosInt10(DosRegisters* r);  // BIOS video
DOS_STACK_ARGUMENTS void DosInt16(DosRegisters* r);  // BIOS keyboard
DOS_STACK_ARGUMENTS void DosInt21(DosRegisters* r);  // DOS

// Copies `count` bytes between our segment and `segment`:`offset`.
DOS_STACK_ARGUMENTS void FarRead(unsigned segment, unsigned offset, void* to, unsigned count);
DOS_STACK_ARGUMENTS void FarWrite(unsigned segment, unsigned offset, const void* from, unsigned count);

// Int 21h with AX = `ax` for a call that answers with a far pointer in
// ES:BX (AH=35h, 52h): segment in the high 16 bits, offset in the low.
DOS_STACK_ARGUMENTS unsigned long DosEsBx(unsigned ax);
// Sets an interrupt vector (int 21h AH=25h), given as GetVector gives it.
DOS_STACK_ARGUMENTS void SetVector(unsigned number, unsigned long segment_offset);
// The segment the program runs in (CS = DS = ES = SS).
unsigned OwnSegment();

// Our handlers, for SetVector.
void DosBreakHandler();     // int 23h and int 1Bh: sets g_dos_break, returns
void DosCriticalHandler();  // int 24h: "fail" when allowed, else "ignore"

// Set by the break handlers, taken by TakeBreak.
extern volatile unsigned char g_dos_break;
// Set by the critical-error handler: the error's code (0 write-protected,
// 2 not ready, 8 sector not found, 0Ch general failure...) plus one; 0 when
// none came since it was cleared.
extern volatile unsigned char g_dos_critical;
// Exchanges g_dos_break with 0 in one instruction, so a break that comes
// between reading and clearing it is never lost.
unsigned char TakeBreakFlag();
}

// An interrupt vector (int 21h AH=35h).
inline unsigned long GetVector(unsigned number) { return DosEsBx(0x3500u | number); }

// The vector of our handler `handler`.
inline unsigned long OwnVector(void (*handler)()) {
  return (static_cast<unsigned long>(OwnSegment()) << 16) |
         (reinterpret_cast<unsigned long>(handler) & 0xFFFFu);
}

// DOS's version (int 21h AH=30h): major in the high byte, minor in the low
// (3.30 is 031Eh).
unsigned DosVersion();
// A handle's device information (int 21h AX=4400h, DX), false with the
// error where DOS has none (dos_files.cpp).
constexpr unsigned kDeviceBit = 0x80;         // a character device, not a file
constexpr unsigned kConsoleOutputBit = 0x02;  // of a device: the console's output
bool DeviceWord(int handle, unsigned& info, int& error);
// A character device; a handle DOS cannot tell about is taken for a file.
bool IsDevice(int handle);

// The BIOS tick count at 0040:006Ch (dos_clock.cpp).
long BiosTicks();

// The activity log's read buffer: what the segment spares after code, data
// and the stack (dos.ld checks that it all fits).
constexpr long kDosLogReadBufferSize = 9216;

// Gives back the locks LockFile took (dos_files.cpp), at FinishProcess.
void ReleaseFileLocks();
// Closes every handle OpenFile gave that is still open (dos_files.cpp), at
// FinishProcess, while our int 24h handler still answers.
void CloseOpenFiles();
