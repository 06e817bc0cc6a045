// What a protected-mode DOS program of ours reaches below itself: real-mode
// interrupts (DOS and the BIOS) through a transfer buffer below 1 MB, the
// first megabyte by linear address, the ISA ports, DOS's critical-error
// interrupt, and the way out with an error level.
//
// The program runs in 32-bit protected mode behind a small real-mode stub
// (pmode/stub.asm). For every real-mode call the stub's switch code drops
// back to real mode, issues the interrupt with the registers given here, and
// returns to protected mode with the registers as the interrupt left them.
#pragma once

#include <stdint.h>

namespace pmode {

// The registers of one real-mode call, in and out. Segment registers are
// real-mode segments; `flags` is what the interrupt returned.
struct RealRegisters {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
  uint16_t ds = 0, es = 0;
  uint16_t flags = 0;
};

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;

// Runs real-mode interrupt `number` with `r` and stores in `r` what it
// returned. DS and ES default to the transfer buffer's segment when zero.
void realInterrupt(uint8_t number, RealRegisters& r);

// A buffer below 1 MB that real-mode calls read and write.
constexpr uint32_t kTransferBytes = 32 * 1024;
uint16_t transferSegment();
void* transferBuffer();

// Memory at a linear address of the PC (the BIOS data area, the text
// screen, the PSP, the environment) as this program addresses it.
void* linear(uint32_t address);
inline void* realPointer(uint16_t segment, uint16_t offset) {
  return linear(static_cast<uint32_t>(segment) * 16u + offset);
}

// The program's PSP, from which its arguments and environment are read.
uint16_t pspSegment();

inline uint8_t inb(uint16_t port) {
  uint8_t value;
  __asm__ volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}
inline void outb(uint16_t port, uint8_t value) { __asm__ volatile("outb %0, %1" : : "a"(value), "Nd"(port)); }

// DOS's critical-error interrupt (24h) while the program runs: `handler` is
// called in protected mode with DI, AX, BP and SI as DOS passed them, and
// its answer goes back to DOS in AL (0 ignore, 1 retry, 2 abort, 3 fail).
// Without a handler every critical error fails the call that met it.
using CriticalHandler = int (*)(uint16_t di, uint16_t ax, uint16_t bp, uint16_t si);
void setCriticalHandler(CriticalHandler handler);

// Back to DOS with `error_level` and the interrupt vectors as the program
// found them (the screen is the program's to restore). Static destructors
// do not run: returning from main, or exit(), runs them first.
[[noreturn]] void exitToDos(uint8_t error_level);

// The error levels of the runtime's own ends, each with its one-line
// message on the console.
constexpr uint8_t kExceptionLevel = 255;       // "Exception 0D at 0008:00001234"
constexpr uint8_t kNo386Level = 254;           // an 8086 or 286
constexpr uint8_t kVirtual86Level = 253;       // a memory manager holds the processor in V86 mode
constexpr uint8_t kNoMemoryLevel = 252;        // DOS has too little memory for image, stacks and heap_min
constexpr uint8_t kDamagedFileLevel = 251;     // the image's header is wrong
constexpr uint8_t kLibraryFailureLevel = 250;  // out of memory in new, a C++ library failure

// What the program keeps of DOS's memory, from its PSP to its heap's end.
uint32_t dosMemoryBytes();

// A line on the console's standard error (DOS handle 2), for failures.
void writeError(const char* text);

}  // namespace pmode
