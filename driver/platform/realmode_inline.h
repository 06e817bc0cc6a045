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
  // The segment goes through the result's own register, so that a poll loop
  // keeps no register for the constant 0040h.
  uint32_t ticks;
  asm volatile(
      "movw $0x40, %w0\n\t"
      "movw %w0, %%fs\n\t"
      "movl %%fs:0x6C, %0"
      : "=r"(ticks)
      :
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

inline __attribute__((always_inline)) void pokeDwordHead(FarPtr dword, uint32_t value, uint8_t count) {
  if (count == 4) {
    asm volatile(
        "movw %w0, %%fs\n\t"
        "movl %2, %%fs:(%w1)"
        :
        : "r"(dword.segment), "b"(dword.offset), "r"(value)
        : "memory");
    return;
  }
  if (count & 2) {
    asm volatile(
        "movw %w0, %%fs\n\t"
        "movw %w2, %%fs:(%w1)"
        :
        : "r"(dword.segment), "b"(dword.offset), "r"(static_cast<uint16_t>(value))
        : "memory");
  }
  if (count & 1) poke8(farAdd(dword, count & 2), static_cast<uint8_t>(count & 2 ? value >> 16 : value));
}

}  // namespace platform
