/* VELCDX.COM: one segment, loaded by DOS at PSP:0100h with CS = DS = ES = SS.
 * The first bytes jump to the start-up code. The resident part follows:
 * its code, constants, data and stack (its zeroed data is in the file as
 * zeros). The start-up code, its texts and data come last, behind
 * cdext_resident_end: DOS takes them back when the program stays resident,
 * and the sector buffers, which are first written after that, lie over
 * them. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(comEntry)

SECTIONS
{
  com_psp = 0;
  . = 0x100;
  .resident : {
    KEEP(*(.text.com_entry))
    *(EXCLUDE_FILE(*/startup/* */cdinfo/*) .text EXCLUDE_FILE(*/startup/* */cdinfo/*) .text.*)
    *(EXCLUDE_FILE(*/startup/* */cdinfo/*) .rodata EXCLUDE_FILE(*/startup/* */cdinfo/*) .rodata.*)
    *(EXCLUDE_FILE(*/startup/* */cdinfo/*) .data EXCLUDE_FILE(*/startup/* */cdinfo/*) .data.*)
    *(EXCLUDE_FILE(*/startup/* */cdinfo/*) .bss EXCLUDE_FILE(*/startup/* */cdinfo/*) .bss.* EXCLUDE_FILE(*/startup/* */cdinfo/*) COMMON)
    . = ALIGN(16);
  }
  cdext_resident_end = .;
  .startup : {
    *(.text .text.* .rodata .rodata.* .data .data.*)
    BYTE(0)
  }
  com_file_end = .;
  .bss : {
    com_bss_start = .;
    *(.bss .bss.* COMMON)
    com_bss_end = .;
  }
  ASSERT(com_bss_end <= 0xE000, "VELCDX.COM leaves too little room for its start-up stack")
  .ctors_check : { *(.init_array .init_array.* .ctors .ctors.* .fini_array .fini_array.* .dtors .dtors.*) }
  ASSERT(SIZEOF(.ctors_check) == 0, "VELCDX.COM must not need static constructors")
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gcc_except_table*) }
}
