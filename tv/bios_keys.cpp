#include "tv/bios_keys.h"

#include "tv/keys.h"

namespace {

constexpr uint8_t kEnhancedPrefix = 0xE0;

uint16_t shiftState(uint8_t flags) {
  uint16_t s = 0;
  if (flags & (kBiosShiftRight | kBiosShiftLeft)) s |= kbShift;
  if (flags & kBiosCtrl) s |= kbCtrlShift;
  if (flags & kBiosAlt) s |= kbAltShift;
  return s;
}

}  // namespace

bool translateBiosKey(uint16_t key, uint8_t shiftFlags, TEvent& event) {
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  // The gray keys of an enhanced keyboard come with E0h for a character;
  // E0h with scan code 0 is the character itself (typed with Alt and digits).
  if (ch == kEnhancedPrefix && scan != 0) ch = 0;
  const uint16_t shift = shiftState(shiftFlags);
  if (ch == 0) {
    if (scan == 0) return false;
    const uint16_t code = static_cast<uint16_t>(scan << 8);
    event = TEvent::key(code, getAltChar(code) != 0 || (code >= kbAltF1 && code <= kbAltF10) ? kbAltShift : shift);
    return true;
  }
  switch (ch) {
    case 0x0D:
      event = TEvent::key(kbEnter);
      return true;
    case 0x0A:  // Ctrl-Enter
      event = TEvent::key(kbEnter, kbCtrlShift);
      return true;
    case 0x1B:
      event = TEvent::key(kbEsc);
      return true;
    case 0x09:
      event = TEvent::key(kbTab);
      return true;
    case 0x08:
    case 0x7F:
      event = TEvent::key(kbBack);
      return true;
    case ' ':
      // Alt-Space gives the space itself; the shift flags tell it apart.
      event = (shiftFlags & kBiosAlt) ? TEvent::key(kbAltSpace, kbAltShift) : TEvent::key(kbSpace);
      return true;
    default:
      break;
  }
  if (ch < 32) {
    event = TEvent::key(ch, kbCtrlShift);
    return true;
  }
  event = TEvent::key(ch);
  return true;
}
