// The PC's first megabyte of memory, addressed as 20-bit linear addresses.
// Real-mode segment:offset addresses wrap at 1 MiB, as on an AT with A20 off.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sim {

constexpr uint32_t kMemoryBytes = 0x100000;

inline uint32_t linearAddress(uint16_t segment, uint16_t offset) {
  return ((static_cast<uint32_t>(segment) << 4) + offset) & (kMemoryBytes - 1);
}

class Memory {
 public:
  uint8_t read8(uint32_t linear) const { return bytes_[linear & mask]; }
  void write8(uint32_t linear, uint8_t v) { bytes_[linear & mask] = v; }
  uint16_t read16(uint32_t linear) const {
    return static_cast<uint16_t>(read8(linear) | (read8(linear + 1) << 8));
  }
  void write16(uint32_t linear, uint16_t v) {
    write8(linear, static_cast<uint8_t>(v));
    write8(linear + 1, static_cast<uint8_t>(v >> 8));
  }
  uint32_t read32(uint32_t linear) const {
    return read16(linear) | (static_cast<uint32_t>(read16(linear + 2)) << 16);
  }
  void write32(uint32_t linear, uint32_t v) {
    write16(linear, static_cast<uint16_t>(v));
    write16(linear + 2, static_cast<uint16_t>(v >> 16));
  }
  // Blocks wrap at the top of memory like single bytes; they move in as few
  // copies as the wrap allows.
  void writeBlock(uint32_t linear, const uint8_t* src, size_t n) {
    while (n > 0) {
      linear &= mask;
      const size_t piece = std::min<size_t>(n, kMemoryBytes - linear);
      std::memcpy(bytes_.data() + linear, src, piece);
      linear += static_cast<uint32_t>(piece);
      src += piece;
      n -= piece;
    }
  }
  void readBlock(uint32_t linear, uint8_t* dst, size_t n) const {
    while (n > 0) {
      linear &= mask;
      const size_t piece = std::min<size_t>(n, kMemoryBytes - linear);
      std::memcpy(dst, bytes_.data() + linear, piece);
      linear += static_cast<uint32_t>(piece);
      dst += piece;
      n -= piece;
    }
  }
  // A block stored from segment:offset upward with 16-bit offsets, as a
  // string instruction stores it: past offset FFFFh it goes on at the
  // segment's offset 0.
  void writeSegmentBlock(uint16_t segment, uint16_t offset, const uint8_t* src, size_t n) {
    while (n > 0) {
      const size_t piece = std::min<size_t>(n, 0x10000u - offset);
      writeBlock(linearAddress(segment, offset), src, piece);
      offset = static_cast<uint16_t>(offset + piece);
      src += piece;
      n -= piece;
    }
  }
  // Direct view of the bytes, for objects placed in simulated memory and for
  // bulk transfers that do not cross the top of memory.
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }

 private:
  static constexpr uint32_t mask = kMemoryBytes - 1;
  alignas(64) std::array<uint8_t, kMemoryBytes> bytes_{};
};

}  // namespace sim
