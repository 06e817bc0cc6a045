// A real-mode far pointer as DOS stores one in a device header, a request
// packet or a control block: the offset word first, then the segment word,
// each little-endian. Offset arithmetic wraps inside the segment, as the
// processor's does.
//
// Freestanding: the driver's real-mode build includes it.
#pragma once

#include <stdint.h>

namespace dosdev {

struct FarPtr {
  uint16_t offset;
  uint16_t segment;
};
static_assert(sizeof(FarPtr) == 4, "a far pointer is two words");

inline FarPtr farPtr(uint16_t segment, uint16_t offset) {
  FarPtr p;
  p.offset = offset;
  p.segment = segment;
  return p;
}
inline FarPtr farAdd(FarPtr p, uint16_t delta) {
  p.offset = static_cast<uint16_t>(p.offset + delta);
  return p;
}
// The double word a packet field holds: segment in the high word.
inline FarPtr farFromDword(uint32_t v) {
  return farPtr(static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v));
}
inline uint32_t farToDword(FarPtr p) {
  return (static_cast<uint32_t>(p.segment) << 16) | p.offset;
}

}  // namespace dosdev
