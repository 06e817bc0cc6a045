// Numbers as addresses, registers and ports are written in messages and
// traces: upper-case hex with a fixed count of digits, no prefix; bytes as
// pairs of digits with a blank between them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace support {

inline std::string hexDigits(uint32_t value, int digits = 4) {  // "0100"
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

inline std::string hexBytes(const std::vector<uint8_t>& bytes) {  // "06 94 07 00 00"
  std::string out;
  for (uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += hexDigits(b, 2);
  }
  return out;
}

inline std::string farAddress(uint32_t segment, uint32_t offset) {  // "0A00:1010"
  return hexDigits(segment, 4) + ":" + hexDigits(offset, 4);
}

}  // namespace support
