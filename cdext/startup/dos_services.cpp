/*
 * Wraps the int 21h and int 2Fh calls the installer needs, each as a short piece of inline
 * assembly. Segment and offset answers are joined into far pointers. ES or DS is put back after a
 * call that changes it, because a clobber list cannot name segment registers.
 */
#include "cdext/startup/dos_services.h"

namespace cdext {

uint16_t dosVersion() {
  uint16_t ax = 0x3000;
  asm volatile("int $0x21" : "+a"(ax) : : "bx", "cx", "memory", "cc");
  // DOS gives the major version in AL: 3.10 arrives as 0A03h and leaves as 030Ah, so versions
  // compare as plain numbers.
  return static_cast<uint16_t>((ax & 0xFF) << 8 | ax >> 8);
}

dosdev::FarPtr listOfLists() {
  uint16_t es = 0, bx = 0;
  asm volatile(
      "pushw %%es\n\t"
      "movb $0x52, %%ah\n\t"
      "int $0x21\n\t"
      "movw %%es, %0\n\t"
      "popw %%es"
      : "=r"(es), "=b"(bx)
      :
      : "ax", "memory", "cc");
  return dosdev::farPtr(es, bx);
}

dosdev::FarPtr swappableDataArea() {
  uint16_t ds = 0, si = 0;
  // The answer's DS is carried in AX across the pop, so the program's own DS is back before the
  // result is used.
  asm volatile(
      "pushw %%ds\n\t"
      "movw $0x5D06, %%ax\n\t"
      "int $0x21\n\t"
      "movw %%ds, %%ax\n\t"
      "popw %%ds\n\t"
      "movw %%ax, %0"
      : "=r"(ds), "=S"(si)
      :
      : "ax", "cx", "dx", "memory", "cc");
  return dosdev::farPtr(ds, si);
}

dosdev::FarPtr interruptVector(uint8_t number) {
  uint16_t es = 0, bx = 0;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %0\n\t"
      "popw %%es"
      : "=r"(es), "=b"(bx)
      : "a"(static_cast<uint16_t>(0x3500 | number))
      : "memory", "cc");
  return dosdev::farPtr(es, bx);
}

void setInterruptVector(uint8_t number, dosdev::FarPtr handler) {
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w1, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(static_cast<uint16_t>(0x2500 | number)), "r"(handler.segment), "d"(handler.offset)
      : "memory", "cc");
}

void freeBlock(uint16_t segment) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %w0, %%es\n\t"
      "movb $0x49, %%ah\n\t"
      "int $0x21\n\t"
      "popw %%es"
      :
      : "r"(segment)
      : "ax", "memory", "cc");
}

void stayResident(uint16_t paragraphs) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100)), "d"(paragraphs) : "memory");
  __builtin_unreachable();
}

// BX keeps the caller's value when no handler answers, so install() passes 0 and takes 0 back as
// none loaded.
uint16_t multiplexBx(uint16_t ax, uint16_t bx) {
  asm volatile("int $0x2f" : "+a"(ax), "+b"(bx) : : "cx", "dx", "si", "di", "memory", "cc");
  return bx;
}

}  // namespace cdext
