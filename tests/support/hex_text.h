// Bytes and numbers as hex text, so that a failing check shows values the
// way the port trace and the drive's command tables write them.
#pragma once

#include <cstdint>
#include <string>

#include "support/hex_text.h"

namespace test_support {

// "0A 0B FF", as cdrom-sim prints a control block.
using support::hexBytes;

// A number in so many upper-case hex digits, without prefix: "0100".
using support::hexDigits;

// The same with the C prefix, as status words are written: "0x8102".
inline std::string hex0x(uint32_t value, int digits = 4) { return "0x" + hexDigits(value, digits); }

}  // namespace test_support
