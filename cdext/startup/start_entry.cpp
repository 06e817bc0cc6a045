// The start of VELCDX.COM. DOS jumps to PSP:0100h, where the first bytes
// jump over the resident part to the start-up code here: ESP's upper half
// cleared (g++'s 16-bit code addresses through ESP), the start-up's zeroed
// data past the file's end cleared, then the installation. It returns only
// when it refused, with the exit code.
#include <stdint.h>

extern "C" uint8_t com_bss_start[];
extern "C" uint8_t com_bss_end[];
extern "C" uint8_t cdextInstall();

extern "C" __attribute__((naked, section(".text.com_entry"), used)) void comEntry() {
  asm volatile(
      ".code16\n\t"
      "jmp cdextStart\n\t"
      ".code16gcc");
}

extern "C" __attribute__((naked, used)) void cdextStart() {
  asm volatile(
      ".code16\n\t"
      "movzwl %%sp, %%esp\n\t"
      "cld\n\t"
      "movw $com_bss_start, %%di\n\t"
      "movw $com_bss_end, %%cx\n\t"
      "subw %%di, %%cx\n\t"
      "xorb %%al, %%al\n\t"
      "rep stosb\n\t"
      "calll cdextInstall\n\t"
      "movb $0x4C, %%ah\n\t"
      "int $0x21\n\t"
      ".code16gcc"
      :
      :);
}
