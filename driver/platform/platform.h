// The driver's only door to the machine.
//
// Everything the driver does to the outside world goes through these calls:
// I/O ports, the BIOS tick count at 0040:006C, the interrupt flag, the DOS
// console (int 21h function 02h) and memory outside the driver's own image,
// addressed as real-mode segment:offset pairs. One implementation backs them
// with the simulated PC (host_platform.cpp); a real-mode build supplies the
// same functions with in/out instructions and segment overrides.
//
// Freestanding: no standard library, no heap, no exceptions.
#pragma once

#include <stdint.h>

#include "protocol/far_pointer.h"

// The DOS build defines the calls a poll loop or a sector makes (ports, the
// tick count, the interrupt flag, the image's address, single far bytes) in
// line, in realmode_inline.h, so that a turn of a loop is a few instructions
// and one port access with no call and no push; the host build calls into
// the simulated PC.
#if defined(CDROM_DRIVER_REALMODE)
#define PLATFORM_INLINE inline __attribute__((always_inline))
#else
#define PLATFORM_INLINE
#endif
// For the driver's own small steps inside poll loops, in both builds.
#define DRIVER_INLINE inline __attribute__((always_inline))

namespace platform {

// Far pointers are the device driver interface's own (offset, then segment).
using dosdev::FarPtr;
using dosdev::farAdd;
using dosdev::farFromDword;
using dosdev::farPtr;
using dosdev::farToDword;

// Ports.
PLATFORM_INLINE uint8_t inb(uint16_t port);
PLATFORM_INLINE void outb(uint16_t port, uint8_t value);
// Input `count` bytes from one port into far memory, as `rep insb` does.
PLATFORM_INLINE void insb(uint16_t port, FarPtr destination, uint16_t count);

// The BIOS tick count (0040:006C), about 18.2 a second, reset at midnight.
PLATFORM_INLINE uint32_t biosTicks();

PLATFORM_INLINE void disableInterrupts();
PLATFORM_INLINE void enableInterrupts();

// DOS int 21h function 02h: display one character.
void displayChar(char c);

// Far memory. Each build supplies the byte accesses; the wider ones, low
// byte first and wrapping inside the segment, are far_words.cpp for all.
PLATFORM_INLINE uint8_t peek8(FarPtr p);
uint16_t peek16(FarPtr p);
uint32_t peek32(FarPtr p);
PLATFORM_INLINE void poke8(FarPtr p, uint8_t value);
void poke16(FarPtr p, uint16_t value);
void poke32(FarPtr p, uint32_t value);
// The first `count` bytes (1 to 4) of `value`, low byte first, at `dword`,
// whose offset is a multiple of 4 (so nothing wraps). For a reply gathered
// byte by byte: the DOS build stores a whole double word with one write.
PLATFORM_INLINE void pokeDwordHead(FarPtr dword, uint32_t value, uint8_t count);

// The driver's own image: the segment it was loaded at, the address of its
// first byte in this process, and the far pointer of an object inside it.
uint16_t driverSegment();
PLATFORM_INLINE void* imageBase();
FarPtr farPointerTo(const void* insideImage);
// Offset of the first byte DOS may take back after INIT: everything before it
// (the image's records and, in a real-mode file, the resident code) stays.
uint16_t residentBreakOffset();

}  // namespace platform

#if defined(CDROM_DRIVER_REALMODE)
#include "driver/platform/realmode_inline.h"
#endif
