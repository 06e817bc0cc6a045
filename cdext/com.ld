/* VELCDX.COM: one segment, loaded by DOS at PSP:0100h with CS = DS = ES = SS.
 * The first bytes jump to the start-up code. The resident part follows:
 * its code and constants, two sector buffers, its data and stack (zeroed
 * data and buffers are in the file as zeros). The start-up code, its texts
 * and data come last, behind cdext_resident_end: DOS takes them back when
 * the program stays resident, and further sector buffers, which are first
 * written after that, lie over them. */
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
    /* The first two sector buffers, between the code and what is written
     * at every call: 4 KB, so that no 4 KB page holds both, wherever DOS
     * loads the program (an emulator that translates code checks each
     * write to a page holding translated code). */
    . = ALIGN(16);
    cdext_low_buffers = .;
    . += 2 * 2048;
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
