// Hexadecimal numbers and byte strings as a person types them on the
// cdrom-sim command line ("0D", "300", "00 0A ff", "000AFF").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/hex_text.h"

namespace tools {

std::optional<uint32_t> parseHex(const std::string& text, uint32_t max);
std::optional<uint32_t> parseDecimal(const std::string& text, uint32_t max);
// Seconds as typed ("2", "0.5"), from 0 to a day (86400).
constexpr double kMaxSeconds = 24 * 3600;
std::optional<double> parseSeconds(const std::string& text);
// Pairs of hex digits, blanks between pairs allowed.
std::optional<std::vector<uint8_t>> parseHexBytes(const std::string& text);
using support::hexBytes;                      // "06 94 07 00 00"
std::string statusText(uint16_t status);  // "status=0x0100"
// Text as it may go to a terminal in one line of a message: control
// characters and bytes that are not UTF-8 shown as \xNN, and anything past
// `maxChars` cut off with "...".
std::string terminalSafe(const std::string& text, size_t maxChars = 300);
// What a status word says, in words: "done", "drive not ready", ...
std::string statusMeaning(uint16_t status);

}  // namespace tools
