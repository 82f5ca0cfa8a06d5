// LOWMEM.COM: runs DAYROLL.COM (in the current directory, with LOWMEM's
// own command tail) where DOS has less than 64 KB left for it: LOWMEM
// shrinks itself to 4 KB and takes all but 60 KB of the rest, so the
// program's start finds too little memory. Its exit code is the
// program's, or 250 when DOS refused to load it at all.
//
// Usage: LOWMEM [DAYROLL's arguments]

  .code16
  .section .startup, "ax"
  .globl _start
_start:
  movw $0x0FFE, %sp      // the stack inside the 4 KB kept
  movw %cs, %ax
  movw %ax, %es
  movw $0x0100, %bx      // 4 KB, this program and its stack
  movb $0x4A, %ah
  int $0x21
  jc refused
  movw $0xFFFF, %bx      // the largest block: BX when the call fails
  movb $0x48, %ah
  int $0x21
  subw $0x0F00, %bx      // leave 60 KB
  jbe run
  movb $0x48, %ah
  int $0x21
  jc refused
run:
  movw %cs, %ax
  movw %ax, block_tail + 2
  movw %ax, block_fcb1 + 2
  movw %ax, block_fcb2 + 2
  movw %sp, saved_sp
  movw $program, %dx
  movw $block, %bx
  movw $0x4B00, %ax
  int $0x21
  cli                    // DOS 2 gives back none of our registers
  movw %cs, %ax
  movw %ax, %ss
  movw %cs:saved_sp, %sp
  sti
  movw %ax, %ds
  movw %ax, %es
  jc refused
  movb $0x4D, %ah        // the program's exit code in AL
  int $0x21
  movb $0x4C, %ah
  int $0x21
refused:
  movw $0x4CFA, %ax
  int $0x21

program:
  .asciz "DAYROLL.COM"
  .balign 2
block:
  .word 0                // the environment: ours
block_tail:
  .word 0x0080, 0        // our own command tail
block_fcb1:
  .word 0x005C, 0
block_fcb2:
  .word 0x006C, 0
saved_sp:
  .word 0

  .section .note.GNU-stack, "", @progbits
