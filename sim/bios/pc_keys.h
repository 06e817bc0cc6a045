// The keys of a US PC/AT keyboard as INT 16h hands them over (scan code in
// the high byte, character in the low byte), by name, and the brace syntax
// a script types them in: `{Enter}`, `{F5}`, `{Alt-X}`, `{Ctrl-C}`, `{{`
// for a brace. The codes are the BIOS's (IBM PC/AT Technical Reference,
// keyboard scan codes with their ASCII and extended codes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/result.h"

namespace sim::pckey {

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kShiftTab = 0x0F00, kBackspace = 0x0E08;
constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700, kEnd = 0x4F00, kPageUp = 0x4900, kPageDown = 0x5100;
constexpr uint16_t kInsert = 0x5200, kDelete = 0x5300;
constexpr uint16_t kF1 = 0x3B00;   // F1-F10 follow one another
constexpr uint16_t kF11 = 0x8500, kF12 = 0x8600;

// F1-F12 (n 1-12), plain or with Shift, Ctrl or Alt.
enum class Modifier : uint8_t { none, shift, ctrl, alt };
uint16_t functionKey(int n, Modifier modifier = Modifier::none);

// Keys only the enhanced keyboard's services (10h, 11h) hand over; 00h and
// 01h pass over them, as the BIOS does.
bool isEnhancedOnly(uint16_t key);

// The keys `text` types: each character as itself, `{Name}` as the named
// key, `{{` as a brace. An unknown name is an error naming it.
support::Result<std::vector<uint16_t>> keysForText(const std::string& text);

// The names keysForText takes, for --help.
const char* keyNamesHelp();

}  // namespace sim::pckey
