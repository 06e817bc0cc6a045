// Real-mode far addresses into the simulated first megabyte, as DOS hands
// them out (function 52h) and stores them in its tables: offset, then segment.
#pragma once

#include <cstdint>

namespace dos {

struct FarAddress {
  uint16_t offset = 0;
  uint16_t segment = 0;

  uint32_t linear() const { return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF; }
  bool isNone() const { return offset == 0xFFFF && segment == 0xFFFF; }  // FFFF:FFFF, "no table"
  FarAddress plus(uint16_t delta) const { return FarAddress{static_cast<uint16_t>(offset + delta), segment}; }
};

inline FarAddress farAddress(uint16_t segment, uint16_t offset) { return FarAddress{offset, segment}; }
// The far address of a linear one with the smallest offset (0 to Fh).
inline FarAddress normalisedFarAddress(uint32_t linear) {
  return FarAddress{static_cast<uint16_t>(linear & 0xF), static_cast<uint16_t>((linear >> 4) & 0xFFFF)};
}

}  // namespace dos
