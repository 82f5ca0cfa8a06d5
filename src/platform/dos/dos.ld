/* DAYROLL.COM: one flat image loaded at offset 100h of its segment, right
   after the PSP. Code, data, .bss and the stack share the one 64 KB segment;
   the stack grows down from FFF0h (set in start.S). */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Room kept for the stack above .bss. The most a run was seen to use is
   3,072 bytes (a caller row: AppendCallerLine's frame and those below it),
   which leaves 1 KiB for interrupt handlers; build-dos.sh with
   DAYROLL_DOS_STACK_PROBE=1 measures it (the probe build needs a smaller
   log buffer to fit). The
   activity log's read buffer (kDosLogReadBufferSize, in .bss) takes what the
   segment has left, so a larger core fails this file's check below. */
STACK_SIZE = 0x1000;
STACK_TOP = 0xFFF0;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))   /* DOS jumps to 100h */
    *(.text .text.*)
  }
  .rodata : {
    *(.rodata .rodata.*)
  }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : {
    *(.data .data.*)
  }
  /* Last, and not in the file: start.S clears it. */
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
  }
  /* Constructors come through .init_array; an old-style list would be
     missed, so there must be none. */
  .ctors (NOLOAD) : { *(.ctors .ctors.* .dtors .dtors.*) }
}

ASSERT(SIZEOF(.ctors) == 0, "DAYROLL.COM: .ctors found; only .init_array is run")
ASSERT(__bss_end + STACK_SIZE <= STACK_TOP,
       "DAYROLL.COM: code, data, .bss and the stack do not fit in 64 KB")
