// SETRO.COM: gives a file DOS's read-only attribute (int 21h AX=4301h), for
// the DOSBox-X tests on a folder, which is a copy in the emulator's memory
// without the host's modes (its own ATTRIB +R crashed it now and again).
// Exit code 0, or 1 when DOS refused.
//
// Usage: SETRO FILE

  .code16
  .section .startup, "ax"
  .globl _start
_start:
  movw $0x81, %si
  cld
skip:
  lodsb
  cmpb $' ', %al
  je skip
  leaw -1(%si), %dx     // the path starts here
name:
  cmpb $' ', %al
  je end
  cmpb $'\r', %al
  je end
  lodsb
  jmp name
end:
  movb $0, -1(%si)      // ASCIIZ
  movw $0x4301, %ax
  movw $0x0001, %cx
  int $0x21
  movb $0, %al
  jnc 1f
  movb $1, %al
1:
  movb $0x4C, %ah
  int $0x21

  .section .note.GNU-stack, "", @progbits
