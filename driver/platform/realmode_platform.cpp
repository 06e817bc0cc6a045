// The driver's platform as a real DOS device driver: the machine reached with
// the processor's own in/out instructions, far memory through the FS segment
// register, the BIOS tick count read at 0040:006C and the console through
// DOS int 21h function 02h.
//
// Built with g++ -m16: the code is 32-bit code run in real mode, so pointers
// are 32 bits wide but only their low 16 bits ever differ from 0 (the whole
// driver is one 64 KB segment with CS = DS = ES = SS). FS is free for far
// accesses because the compiler never uses it; ES is not, because the
// compiler's own string instructions rely on ES = DS.
#include <stddef.h>

#include "driver/image.h"
#include "driver/platform/platform.h"

// The driver's records at offset 0 of the file (realmode_entry.cpp).
extern driver::DriverImage realmodeImage;
// First byte after the resident code and data (the linker script).
extern "C" char realmode_resident_end[];

namespace platform {

namespace {

constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kBiosTickOffset = 0x006C;

}  // namespace

uint8_t inb(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

void outb(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port) : "memory"); }

void insb(uint16_t port, FarPtr destination, uint16_t count) {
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

uint32_t biosTicks() {
  // One 32-bit read: the timer interrupt cannot fall between its halves.
  uint32_t ticks;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movl %%fs:%c2, %0"
      : "=r"(ticks)
      : "r"(kBiosDataSegment), "i"(kBiosTickOffset)
      : "memory");
  return ticks;
}

void disableInterrupts() { asm volatile("cli" : : : "memory"); }
void enableInterrupts() { asm volatile("sti" : : : "memory"); }

void displayChar(char c) {
  uint16_t ax = 0x0200;
  asm volatile("int $0x21" : "+a"(ax) : "d"(static_cast<uint16_t>(static_cast<uint8_t>(c))) : "memory", "cc");
}

uint8_t peek8(FarPtr p) {
  uint8_t value;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movb %%fs:(%w2), %0"
      : "=q"(value)
      : "r"(p.segment), "b"(p.offset)
      : "memory");
  return value;
}

void poke8(FarPtr p, uint8_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movb %2, %%fs:(%w1)"
      :
      : "r"(p.segment), "b"(p.offset), "q"(value)
      : "memory");
}

uint16_t driverSegment() {
  uint16_t cs;
  asm("movw %%cs, %0" : "=r"(cs));
  return cs;
}

void* imageBase() { return &realmodeImage; }

FarPtr farPointerTo(const void* insideImage) {
  return farPtr(driverSegment(), static_cast<uint16_t>(reinterpret_cast<size_t>(insideImage)));
}

uint16_t residentBreakOffset() { return static_cast<uint16_t>(reinterpret_cast<size_t>(realmode_resident_end)); }

}  // namespace platform
