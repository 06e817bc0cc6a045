// The start of CDINFO.COM. DOS jumps to PSP:0100h with CS = DS = ES = SS
// and SP at the top of the segment; g++'s 16-bit code addresses through the
// 32-bit ESP, so its upper half is cleared, the zeroed data past the file's
// end is cleared (DOS leaves that memory as it was), and main's result is
// the exit code.
#include <stdint.h>

extern "C" uint8_t com_bss_start[];
extern "C" uint8_t com_bss_end[];
extern "C" uint8_t cdinfoMain();

extern "C" __attribute__((naked, section(".text.com_entry"), used)) void comEntry() {
  asm volatile(
      ".code16\n\t"
      "movzwl %%sp, %%esp\n\t"
      "cld\n\t"
      "movw $com_bss_start, %%di\n\t"
      "movw $com_bss_end, %%cx\n\t"
      "subw %%di, %%cx\n\t"
      "xorb %%al, %%al\n\t"
      "rep stosb\n\t"
      "calll cdinfoMain\n\t"
      "movb $0x4C, %%ah\n\t"
      "int $0x21\n\t"
      ".code16gcc"
      :
      :);
}
