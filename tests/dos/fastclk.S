// FASTCLK.COM: makes the PC's timer tick N times as often (the 8253's
// channel 0 divided down from 65536 to 65536 / N), so the BIOS tick count
// and with it DOS's clock run N times fast: what faketime's rate does for
// the DOSBox tests, for an emulator that runs no host program under it
// (DOSBox-X in WebAssembly). FASTCLK 1 sets the PC's own rate again.
//
// Usage: FASTCLK N (1 to 255, decimal)

  .code16
  .section .startup, "ax"
  .globl _start
_start:
  movw $0x81, %si
  xorw %bx, %bx
  cld
skip:
  lodsb
  cmpb $' ', %al
  je skip
digits:
  cmpb $'0', %al
  jb set
  cmpb $'9', %al
  ja set
  subb $'0', %al
  xorb %ah, %ah
  imulw $10, %bx, %bx
  addw %ax, %bx
  lodsb
  jmp digits
set:
  xorw %ax, %ax         // divisor 0 stands for 65536
  cmpw $1, %bx
  jbe program
  movw $1, %dx          // DX:AX = 65536
  divw %bx
program:
  movw %ax, %bx
  cli
  movb $0x36, %al       // channel 0, low then high byte, mode 3
  outb %al, $0x43
  movb %bl, %al
  outb %al, $0x40
  movb %bh, %al
  outb %al, $0x40
  sti
  movw $0x4C00, %ax
  int $0x21

  .section .note.GNU-stack, "", @progbits
