// Bytes for the disc image files the image tests write into their scratch
// folder (tests/support/scratch_folder.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagetest {

// Bytes that differ from sector to sector and within each one.
inline std::vector<uint8_t> patterned(size_t count, uint8_t salt) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 31 + i / 2048 * 7 + salt) & 0xFF);
  return bytes;
}

}  // namespace imagetest
