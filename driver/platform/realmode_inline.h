// The DOS build's definitions of the platform calls that poll loops make,
// in line at every use (included by platform.h). Each is one or two
// instructions: a poll loop built from them keeps its state in registers
// and touches no stack.
//
// Built with g++ -m16: see realmode_platform.cpp for the segment registers
// (FS is free for far accesses; ES must stay equal to DS for the compiler).
#pragma once

#include <stdint.h>

namespace driver {
struct DriverImage;
}
// The driver's records at offset 0 of the file (realmode_entry.cpp).
extern driver::DriverImage realmodeImage;

namespace platform {

inline __attribute__((always_inline)) uint8_t inb(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

inline __attribute__((always_inline)) void outb(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

inline __attribute__((always_inline)) void insb(uint16_t port, FarPtr destination, uint16_t count) {
  // 16-bit addressing on purpose: DI wraps inside the segment, as the host
  // build's byte-by-byte fallback does, instead of faulting at offset 10000h.
  uint16_t offset = destination.offset;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep insb (%%dx), %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(offset), "+c"(count)
      : "d"(port), "r"(destination.segment)
      : "memory");
}

inline __attribute__((always_inline)) uint32_t biosTicks() {
  // One 32-bit read: the timer interrupt cannot fall between its halves.
  uint32_t ticks;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movl %%fs:0x6C, %0"
      : "=r"(ticks)
      : "r"(static_cast<uint16_t>(0x0040))
      : "memory");
  return ticks;
}

inline __attribute__((always_inline)) void disableInterrupts() { asm volatile("cli" : : : "memory"); }
inline __attribute__((always_inline)) void enableInterrupts() { asm volatile("sti" : : : "memory"); }

inline __attribute__((always_inline)) void* imageBase() { return &realmodeImage; }

inline __attribute__((always_inline)) uint8_t peek8(FarPtr p) {
  uint8_t value;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movb %%fs:(%w2), %0"
      : "=q"(value)
      : "r"(p.segment), "b"(p.offset)
      : "memory");
  return value;
}

inline __attribute__((always_inline)) void poke8(FarPtr p, uint8_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movb %2, %%fs:(%w1)"
      :
      : "r"(p.segment), "b"(p.offset), "q"(value)
      : "memory");
}

}  // namespace platform
