/* CDINFO.COM: a DOS .COM program, one segment, loaded by DOS at PSP:0100h
 * with CS = DS = ES = SS. The entry comes first; the zeroed data lies past
 * the file's end, where the entry clears it. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(comEntry)

SECTIONS
{
  com_psp = 0;
  . = 0x100;
  .text : {
    KEEP(*(.text.com_entry))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    BYTE(0)
  }
  com_file_end = .;
  .bss : {
    com_bss_start = .;
    *(.bss .bss.* COMMON)
    com_bss_end = .;
  }
  /* The stack grows down from the top of the segment. */
  ASSERT(com_bss_end <= 0xE000, "CDINFO.COM leaves too little room for its stack")
  .ctors_check : { *(.init_array .init_array.* .ctors .ctors.* .fini_array .fini_array.* .dtors .dtors.*) }
  ASSERT(SIZEOF(.ctors_check) == 0, "CDINFO.COM must not need static constructors")
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gcc_except_table*) }
}
