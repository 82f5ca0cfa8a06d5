// The start of DAYROLL.COM and its few routines that C++ cannot be: the
// interrupt handlers, the calls of software interrupts with every register,
// far memory and the vectors.
//
// The compiled code is 16-bit code that uses 32-bit registers and a 32-bit
// return address (calll/retl) and addresses its stack through ESP and EBP.
// These routines take their arguments from the stack (dos_calls.h declares
// them so), unlike the compiled code's own functions.

  .code16

// ---- Start-up ------------------------------------------------------------

  .section .startup, "ax"
  .globl _start
_start:
  // A .COM starts with CS = DS = ES = SS = the PSP's segment; make sure of
  // all four, since everything after assumes one segment.
  movw %cs, %dx
  movw %dx, %ds
  movw %dx, %es
  // DOS 3 or later: the handle calls, AH=59h, the locks and AH=60h that the
  // platform layer uses. DOS 1 answers AL=0, and knows only int 20h to end.
  movb $0x30, %ah
  int $0x21
  cmpb $2, %al
  jb first_dos
  cmpb $3, %al
  jb old_dos
  // PSP:0002 is the first segment past the memory DOS gave us: the stack at
  // FFF0h needs the whole 64 KB.
  movw %cs, %dx
  movw 0x0002, %ax
  subw %dx, %ax
  cmpw $0x1000, %ax
  jb no_memory
  cli
  movw %dx, %ss
  movl $0xFFF0, %esp  // all of ESP: the compiled code addresses through it
  sti
  xorl %ebp, %ebp
  cld                 // the compiled code's string operations count up
  // .bss is not in the file: DOS leaves whatever was in memory.
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
#ifdef DAYROLL_DOS_STACK_PROBE
  // Marks the free memory between .bss and the stack, so that FinishProcess
  // can tell how deep the stack went (DAYROLL_DOS_STACK_PROBE=1 build-dos.sh).
  movw $__bss_end, %di
  movw %sp, %cx
  subw $16, %cx
  subw %di, %cx
  movb $0x5A, %al
  rep stosb
#endif
  // The compiled code takes its first arguments in EAX, EDX, ECX
  // (-mregparm=3) and returns in EAX.
  calll DosStart      // runs .init_array, builds argv; argc back in EAX
  movl g_dos_argv, %edx
  // int main(int, char**), by its C++ name: freestanding, main is an
  // ordinary function and its name is mangled.
  calll _Z4mainiPPc
  calll DosEnd        // FinishProcess(the code in EAX); never comes back
// A start refused: the message and ERRORLEVEL 1 (AH=4Ch came with DOS 2).
no_memory:
  movw $no_memory_text, %dx
  jmp refused
old_dos:
  movw $old_dos_text, %dx
refused:
  callw say
  movw $0x4C01, %ax
  int $0x21
first_dos:
  movw $old_dos_text, %dx
  movb $0x09, %ah
  int $0x21
  int $0x20

// say: the $-ended text at DX on standard output, the run's record where
// that is redirected, and then on the screen as well (the BIOS teletype),
// as every other message of the run is.
say:
  pushw %dx
  movb $0x09, %ah
  int $0x21
  // Handle 1's device information asked here, not through DeviceWord: a
  // refused start has none of what the compiled code needs (its stack, a
  // cleared .bss, DOS 3).
  movw $0x4400, %ax
  movw $1, %bx
  int $0x21
  popw %si
  jc 1f               // DOS knows of no handle 1: the screen only
  andb $0x82, %dl     // a device, and the console's output
  cmpb $0x82, %dl
  je 2f
1:
  lodsb
  cmpb $'$', %al
  je 2f
  movb $0x0E, %ah
  movw $0x0007, %bx
  int $0x10
  jmp 1b
2:
  retw

  .section .rodata.start_texts, "a"
no_memory_text:
  .ascii "Not enough memory\r\n$"
old_dos_text:
  .ascii "DAYROLL needs DOS 3 or later\r\n$"

// ---- Interrupt handlers --------------------------------------------------

  .section .bss.g_dos_break, "aw", @nobits
  .globl g_dos_break
g_dos_break:
  .byte 0

  .section .text.DosBreakHandler, "ax"
// int 23h (DOS's Ctrl-C) and int 1Bh (the BIOS's Ctrl-Break): note the
// break and carry on. DS may be anyone's here: CS is ours. An IRET from
// int 23h makes DOS go on with the call it was in.
  .globl DosBreakHandler
DosBreakHandler:
  movb $1, %cs:g_dos_break
  iret

  .section .bss.g_dos_critical, "aw", @nobits
  .globl g_dos_critical
g_dos_critical:
  .byte 0

  .section .text.DosCriticalHandler, "ax"
// int 24h: answer "fail" (AL=3) when the caller allows it (AH bit 3), else
// "ignore" (AL=0), so the int 21h call fails and the run goes on; never
// "abort", never a prompt. The error (DI's low byte) is noted, plus one,
// in g_dos_critical: a kernel may return from a failed read with no
// error and no bytes, which would look like the end of the file.
  .globl DosCriticalHandler
DosCriticalHandler:
  pushw %ax
  movw %di, %ax
  incb %al
  movb %al, %cs:g_dos_critical
  popw %ax
  testb $0x08, %ah
  movb $0x00, %al
  jz 1f
  movb $0x03, %al
1:
  iret

  .section .text.TakeBreakFlag, "ax"
  .globl TakeBreakFlag
TakeBreakFlag:
  xorl %eax, %eax
  xchgb %al, g_dos_break
  retl

// ---- Software interrupts -------------------------------------------------

// void name(DosRegisters* r): loads EAX, EBX, ECX, EDX, ESI, EDI from *r,
// raises the interrupt, stores them and the flags back. Every register is
// kept (BIOSes and DOS functions such as AH=59h use BP, DS and ES freely).
// *r is reached through EBP, which addresses SS, our segment, whatever the
// call did to DS.
.macro INTERRUPT_CALL name, number
  .section .text.\name, "ax"
  .globl \name
\name:
  pushal
  pushw %ds
  pushw %es
  movl 40(%esp), %ebp  // r: past the return address, 8 registers, DS, ES
  pushl %ebp
  movl 0(%ebp), %eax
  movl 4(%ebp), %ebx
  movl 8(%ebp), %ecx
  movl 12(%ebp), %edx
  movl 16(%ebp), %esi
  movl 20(%ebp), %edi
  int $\number
  pushfl
  movl 4(%esp), %ebp
  movl %eax, 0(%ebp)
  movl %ebx, 4(%ebp)
  movl %ecx, 8(%ebp)
  movl %edx, 12(%ebp)
  movl %esi, 16(%ebp)
  movl %edi, 20(%ebp)
  popl %eax
  movl %eax, 24(%ebp)
  popl %ebp
  popw %es
  popw %ds
  popal
  retl
.endm

  INTERRUPT_CALL DosInt10, 0x10
  INTERRUPT_CALL DosInt16, 0x16
  INTERRUPT_CALL DosInt21, 0x21

// ---- Far memory ----------------------------------------------------------

  .section .text.FarRead, "ax"
// void FarRead(unsigned segment, unsigned offset, void* to, unsigned count)
  .globl FarRead
FarRead:
  pushl %esi
  pushl %edi
  pushw %ds
  movl 14(%esp), %eax
  movl 18(%esp), %esi
  movl 22(%esp), %edi
  movl 26(%esp), %ecx
  movw %ax, %ds
  rep movsb
  popw %ds
  popl %edi
  popl %esi
  retl

  .section .text.FarWrite, "ax"
// void FarWrite(unsigned segment, unsigned offset, const void* from, unsigned count)
  .globl FarWrite
FarWrite:
  pushl %esi
  pushl %edi
  pushw %es
  movl 14(%esp), %eax
  movl 18(%esp), %edi
  movl 22(%esp), %esi
  movl 26(%esp), %ecx
  movw %ax, %es
  rep movsb
  popw %es
  popl %edi
  popl %esi
  retl

// ---- Vectors -------------------------------------------------------------

  .section .text.DosEsBx, "ax"
// unsigned long DosEsBx(unsigned ax): int 21h, ES:BX (AH=35h, 52h).
  .globl DosEsBx
DosEsBx:
  pushl %ebx
  pushw %es
  movw 10(%esp), %ax
  int $0x21
  movw %es, %ax
  shll $16, %eax
  movw %bx, %ax
  popw %es
  popl %ebx
  retl

  .section .text.SetVector, "ax"
// void SetVector(unsigned number, unsigned long segment_offset): int 21h
// AH=25h, DS:DX.
  .globl SetVector
SetVector:
  pushw %ds
  movl 10(%esp), %edx
  movb 6(%esp), %al
  movb $0x25, %ah
  movl %edx, %ecx
  shrl $16, %ecx
  movw %cx, %ds
  int $0x21
  popw %ds
  retl

  .section .text.OwnSegment, "ax"
  .globl OwnSegment
OwnSegment:
  xorl %eax, %eax
  movw %cs, %ax
  retl

  .section .note.GNU-stack, "", @progbits
