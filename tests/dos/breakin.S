// BREAKIN.COM: a user's break, on time, for the DOSBox tests (which cannot
// press keys). Stays resident and, TICKS timer ticks (18.2 a second) after
// it was run, either types Ctrl-C into the BIOS keyboard buffer or, with B,
// raises int 1Bh as the BIOS does on Ctrl-Break. Once. The cursor's shape
// at that moment goes to 0040:00F0 (SCRDUMP reports it).
//
// Usage: BREAKIN TICKS [B]

  .code16
  .section .startup, "ax"
  .globl _start
_start:
  // The tail at PSP:81h: the ticks in decimal, then B or not.
  movw $0x81, %si
  xorw %bx, %bx
  cld
skip:
  lodsb
  cmpb $' ', %al
  je skip
digits:
  cmpb $'0', %al
  jb after
  cmpb $'9', %al
  ja after
  subb $'0', %al
  xorb %ah, %ah
  imulw $10, %bx, %bx
  addw %ax, %bx
  lodsb
  jmp digits
after:
  cmpb $' ', %al
  jne 1f
  lodsb
  jmp after
1:
  andb $0xDF, %al       // upper case
  cmpb $'B', %al
  jne 2f
  movb $1, ctrl_break
2:
  movw %bx, ticks_left

  movw $0x3508, %ax     // the timer's vector, to call on
  int $0x21
  movw %bx, old_timer
  movw %es, old_timer + 2
  movw $0x2508, %ax
  movw $timer, %dx
  int $0x21

  // Resident: everything up to the end of the image, in paragraphs.
  movw $__bss_end + 15, %dx
  shrw $4, %dx
  movw $0x3100, %ax
  int $0x21

timer:
  pushf
  lcallw *%cs:old_timer
  cmpw $0, %cs:ticks_left
  je done
  decw %cs:ticks_left
  jnz done
  // The cursor's shape at the break, for SCRDUMP to report: from 0040:0060
  // (end line, start line) to the start of the BIOS's area for programs to
  // talk through, 0040:00F0.
  pushw %ds
  pushw %ax
  movw $0x40, %ax
  movw %ax, %ds
  movw 0x60, %ax
  movw %ax, 0xF0
  popw %ax
  popw %ds
  cmpb $0, %cs:ctrl_break
  je type_ctrl_c
  int $0x1B
  jmp done
type_ctrl_c:
  // At the buffer's tail (0040:001C) unless it is full; the buffer runs
  // from 001Eh to 003Dh.
  pushw %ds
  pushw %ax
  pushw %bx
  movw $0x40, %ax
  movw %ax, %ds
  movw 0x1C, %bx
  movw %bx, %ax
  addw $2, %ax
  cmpw $0x3E, %ax
  jb 3f
  movw $0x1E, %ax
3:
  cmpw 0x1A, %ax
  je 4f
  movw $0x2E03, (%bx)   // scan code 2Eh, character 03h: Ctrl-C
  movw %ax, 0x1C
4:
  popw %bx
  popw %ax
  popw %ds
done:
  iret

old_timer:
  .word 0, 0
ticks_left:
  .word 0
ctrl_break:
  .byte 0

  .section .note.GNU-stack, "", @progbits
