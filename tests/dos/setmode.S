// SETMODE.COM: sets a BIOS video mode (int 10h AH=00h), for the DOSBox tests
// to start a program in a mode it must not draw in.
//
// Usage: SETMODE MODE (in hexadecimal, e.g. 13 or 1)

  .code16
  .section .startup, "ax"
  .globl _start
_start:
  movw $0x81, %si
  xorb %bl, %bl
  cld
skip:
  lodsb
  cmpb $' ', %al
  je skip
digit:
  movb %al, %ah
  subb $'0', %ah
  cmpb $9, %ah
  jbe add
  andb $0xDF, %al
  movb %al, %ah
  subb $'A' - 10, %ah
  cmpb $10, %ah
  jb set
  cmpb $15, %ah
  ja set
add:
  shlb $4, %bl
  addb %ah, %bl
  lodsb
  jmp digit
set:
  movb %bl, %al
  xorb %ah, %ah
  int $0x10
  movw $0x4C00, %ax
  int $0x21

  .section .note.GNU-stack, "", @progbits
