// Real-mode far addresses into the simulated first megabyte, as DOS hands
// them out (function 52h) and stores them in its tables: the far pointer of
// DOS's device-driver interface, offset then segment.
#pragma once

#include <cstdint>

#include "protocol/far_pointer.h"

namespace dos {

using FarAddress = dosdev::FarPtr;

inline FarAddress farAddress(uint16_t segment, uint16_t offset) { return dosdev::farPtr(segment, offset); }
inline uint32_t linearOf(FarAddress a) { return ((static_cast<uint32_t>(a.segment) << 4) + a.offset) & 0xFFFFF; }
// FFFF:FFFF, where DOS has no table.
inline bool isNoTable(FarAddress a) { return a.offset == 0xFFFF && a.segment == 0xFFFF; }
// The far address of a linear one with the smallest offset (0 to Fh).
inline FarAddress normalisedFarAddress(uint32_t linear) {
  return farAddress(static_cast<uint16_t>((linear >> 4) & 0xFFFF), static_cast<uint16_t>(linear & 0xF));
}

}  // namespace dos
