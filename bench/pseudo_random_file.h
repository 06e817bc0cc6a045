// A file of pseudo-random bytes, the same from run to run (a linear
// congruential sequence, written 64 KiB at a time): the big file the read
// benchmarks put on their discs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace bench {

inline bool writePseudoRandomFile(const std::filesystem::path& path, uint64_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 16);
  uint32_t x = 12345;
  for (uint64_t done = 0; done < bytes; done += block.size()) {
    for (char& b : block) {
      x = x * 1103515245u + 12345u;
      b = static_cast<char>(x >> 16);
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace bench
