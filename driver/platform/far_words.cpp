// Words and double words in far memory, for every build of the platform:
// built from the byte accesses, low byte first, each byte's offset wrapping
// inside the segment as real mode's does. A field at the end of a segment
// thus continues at its start rather than faulting, in the DOS file and in
// the host build alike.
#include "driver/platform/platform.h"

namespace platform {

uint16_t peek16(FarPtr p) { return static_cast<uint16_t>(peek8(p) | (peek8(farAdd(p, 1)) << 8)); }
uint32_t peek32(FarPtr p) { return peek16(p) | (static_cast<uint32_t>(peek16(farAdd(p, 2))) << 16); }

void poke16(FarPtr p, uint16_t value) {
  poke8(p, static_cast<uint8_t>(value));
  poke8(farAdd(p, 1), static_cast<uint8_t>(value >> 8));
}

void poke32(FarPtr p, uint32_t value) {
  poke16(p, static_cast<uint16_t>(value));
  poke16(farAdd(p, 2), static_cast<uint16_t>(value >> 16));
}

#if !defined(CDROM_DRIVER_REALMODE)
// The DOS build's is in line (realmode_inline.h).
void pokeDwordHead(FarPtr dword, uint32_t value, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i) poke8(farAdd(dword, i), static_cast<uint8_t>(value >> (8 * i)));
}
#endif

}  // namespace platform
