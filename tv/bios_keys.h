// Turning what the PC BIOS keyboard (int 16h) gives into the framework's key
// events, in the same form as the terminal back end makes them
// (tv/terminal_input.h): Enter, Esc, Tab, Backspace and Space as their key
// codes, other characters as the character alone, control characters with
// Ctrl, Alt keys with Alt, and the extended keys (arrows, editing keys,
// function keys) as scan code and no character, whichever of the two
// prefixes (00h, or E0h from the enhanced functions) they came with.
#pragma once

#include <stdint.h>

#include "tv/event.h"

// Bits of the BIOS shift flags (int 16h function 02h, 0040:0017).
constexpr uint8_t kBiosShiftRight = 0x01, kBiosShiftLeft = 0x02, kBiosCtrl = 0x04, kBiosAlt = 0x08;

// `key`: scan code high, character low, as int 16h function 00h or 10h
// returns it; `shiftFlags` as function 02h gives them. False when the key
// means no event (a lone prefix, a key the framework has no code for).
bool translateBiosKey(uint16_t key, uint8_t shiftFlags, TEvent& event);
