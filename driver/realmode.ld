/* VEL001.SYS: the driver as one flat real-mode segment, loaded by DOS at
 * seg:0000. Offset 0 holds the image records (device header first), the
 * entry stubs sit at the offsets the header names, then the resident code
 * and data; the initialisation code and its data come last, behind the break
 * address INIT returns, so that DOS takes them back. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(realmodeStrategy)

SECTIONS
{
  . = 0;
  .image : {
    KEEP(*(.image))
    /* The interrupt stub's save area, written at every call, in the
     * records' page rather than next to code. */
    *(.bss.realmode_save)
  }
  ASSERT(. <= 0x1000, "the image records reach into the entry stubs")

  .entry 0x1000 : {
    KEEP(*(.text.realmode_strategy))
    . = 0x10;
    KEEP(*(.text.realmode_interrupt))
  }
  ASSERT(realmodeStrategy == 0x1000, "strategy stub not at the header's 1000h")
  ASSERT(realmodeInterrupt == 0x1010, "interrupt stub not at the header's 1010h")

  .resident : {
    *(EXCLUDE_FILE(*/init/*) .text EXCLUDE_FILE(*/init/*) .text.*)
    *(EXCLUDE_FILE(*/init/*) .rodata EXCLUDE_FILE(*/init/*) .rodata.*)
    *(EXCLUDE_FILE(*/init/*) .data EXCLUDE_FILE(*/init/*) .data.*)
    *(EXCLUDE_FILE(*/init/*) .bss EXCLUDE_FILE(*/init/* *realmode_entry.cpp.o) .bss.* EXCLUDE_FILE(*/init/*) COMMON)
    /* The stack is written at every call: on a page of its own, with no
     * code beside it (see below). This costs the padding up to the page in
     * resident memory. */
    . = ALIGN(4096);
    KEEP(*(.bss.realmode_stack))
  }
  realmode_resident_end = .;

  /* The initialisation part starts on a page of its own. It costs DOS
   * nothing (it lies behind the break), and an emulator that watches pages
   * holding translated code for writes then never finds the stack's pushes
   * in a page with code. */
  .init ALIGN(4096) : {
    *(.text .text.* .rodata .rodata.* .data .data.*)
    *(.bss .bss.* COMMON)
    /* Keep the file ending in initialised bytes, so that a flat copy holds
     * the zeroed data too. */
    BYTE(0)
  }
  realmode_init_end = .;
  ASSERT(realmode_init_end <= 0x10000, "the driver does not fit one 64 KB segment")

  /* Static constructors would need a start-up that DOS does not run. */
  .ctors_check : { *(.init_array .init_array.* .ctors .ctors.* .fini_array .fini_array.* .dtors .dtors.*) }
  ASSERT(SIZEOF(.ctors_check) == 0, "the driver must not need static constructors")

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gcc_except_table*) }
}
