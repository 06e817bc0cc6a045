// Numbers as addresses, registers and ports are written in messages and
// traces: upper-case hex with a fixed count of digits, no prefix.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

inline std::string hexDigits(uint32_t value, int digits = 4) {  // "0100"
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

inline std::string farAddress(uint32_t segment, uint32_t offset) {  // "0A00:1010"
  return hexDigits(segment, 4) + ":" + hexDigits(offset, 4);
}

}  // namespace sim
