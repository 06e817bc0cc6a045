// The driver's platform as a real DOS device driver: the machine reached with
// the processor's own in/out instructions, far bytes through the FS segment
// register and the BIOS tick count read at 0040:006C (all in line, in
// realmode_inline.h), and here the console through DOS int 21h function 02h
// and the image's own segment and break.
//
// Built with g++ -m16: the code is 32-bit code run in real mode, so pointers
// are 32 bits wide but only their low 16 bits ever differ from 0 (the whole
// driver is one 64 KB segment with CS = DS = ES = SS). FS is free for far
// accesses because the compiler never uses it; ES is not, because the
// compiler's own string instructions rely on ES = DS.
#include <stddef.h>

#include "driver/image.h"
#include "driver/platform/platform.h"

// First byte after the resident code and data (the linker script).
extern "C" char realmode_resident_end[];

namespace platform {

void displayChar(char c) {
  uint16_t ax = 0x0200;
  asm volatile("int $0x21" : "+a"(ax) : "d"(static_cast<uint16_t>(static_cast<uint8_t>(c))) : "memory", "cc");
}

uint16_t driverSegment() {
  uint16_t cs;
  asm("movw %%cs, %0" : "=r"(cs));
  return cs;
}

FarPtr farPointerTo(const void* insideImage) {
  return farPtr(driverSegment(), static_cast<uint16_t>(reinterpret_cast<size_t>(insideImage)));
}

uint16_t residentBreakOffset() { return static_cast<uint16_t>(reinterpret_cast<size_t>(realmode_resident_end)); }

}  // namespace platform
