// Copies between the program's own segment (DS = ES = SS = CS) and any far
// address, for DOS's structures (SFT, SDA, CDS) and a caller's buffer. The
// far side is reached through ES, saved and restored around each copy.
#pragma once

#include <stdint.h>

#include "protocol/far_pointer.h"

namespace cdext {

inline void farRead(dosdev::FarPtr from, void* to, uint16_t bytes) {
  uint16_t si = from.offset;
  void* di = to;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+S"(si), "+D"(di), "+c"(bytes)
      : "r"(from.segment)
      : "memory");
}

inline void farWrite(dosdev::FarPtr to, const void* from, uint16_t bytes) {
  uint16_t di = to.offset;
  const void* si = from;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep movsb\n\t"
      "popw %%es"
      : "+S"(si), "+D"(di), "+c"(bytes)
      : "r"(to.segment)
      : "memory");
}

template <typename T>
inline T farGet(dosdev::FarPtr from) {
  T value;
  farRead(from, &value, sizeof value);
  return value;
}

template <typename T>
inline void farPut(dosdev::FarPtr to, const T& value) {
  farWrite(to, &value, sizeof value);
}

// The same address with the smallest offset, so that a block of up to
// 64 KB from it does not wrap inside its segment.
inline dosdev::FarPtr normalised(dosdev::FarPtr p, uint16_t plus) {
  const uint32_t linear = (static_cast<uint32_t>(p.segment) << 4) + p.offset + plus;
  return dosdev::farPtr(static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0x0F));
}

inline uint16_t ownSegment() {
  uint16_t cs = 0;
  asm volatile("movw %%cs, %0" : "=r"(cs));
  return cs;
}

inline dosdev::FarPtr farOf(const void* near) {
  return dosdev::farPtr(ownSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(near)));
}

}  // namespace cdext
