/* The image of a protected-mode program of ours: linked at 1000h, where
   pmode/stub.asm's STUB_BYTES end, since the stub and the image share one
   segment base. The header comes first; the file ends at __image_end and the
   zeroed data follows it in memory only. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(__pmode_start)

SECTIONS
{
  . = 0x1000;
  .header : { KEEP(*(.pmode_header)) }
  .text : { *(.text.unlikely .text.unlikely.*) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : ALIGN(4) {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : ALIGN(4) { *(.data .data.*) }
  . = ALIGN(16);
  __image_end = .;
  .bss (NOLOAD) : ALIGN(16) {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.* .dtors) *(.got .got.plt .igot .iplt .rel.*) }
}
