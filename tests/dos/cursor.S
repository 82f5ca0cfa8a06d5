// CURSOR.COM: sets the cursor's shape (int 10h AH=01h), for the DOSBox
// tests to start a program with the cursor as a user may have it (2607h:
// hidden).
//
// Usage: CURSOR SHAPE (four hexadecimal digits: start line, end line)

  .code16
  .section .startup, "ax"
  .globl _start
_start:
  movw $0x81, %si
  xorw %cx, %cx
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
  shlw $4, %cx
  orb %ah, %cl
  lodsb
  jmp digit
set:
  movb $0x01, %ah
  int $0x10
  movw $0x4C00, %ax
  int $0x21

  .section .note.GNU-stack, "", @progbits
