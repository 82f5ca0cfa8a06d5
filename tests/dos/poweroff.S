// POWEROFF.COM: ends a FreeDOS session in QEMU by writing 0 to QEMU's
// isa-debug-exit port (0x501), which makes QEMU exit with status 1. Run by
// the harness's AUTOEXEC.BAT after the command, so a QEMU that exits
// otherwise, or never, says the machine did not get there.
//
// Usage: POWEROFF (anywhere else than QEMU with isa-debug-exit it halts)

  .code16
  .section .startup, "ax"
  .globl _start
_start:
  movw $0x501, %dx
  xorb %al, %al
  outb %al, %dx
  cli
1:
  hlt
  jmp 1b

  .section .note.GNU-stack, "", @progbits
