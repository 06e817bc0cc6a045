#include "tv/keys.h"


namespace {

// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

// Only ASCII letters change: 0xF0 and the other CP437 bytes stay what they
// are whatever the host locale thinks of them.
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

uint16_t getAltCode(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u == 0xF0 || c == ' ') return kbAltSpace;
  const int up = static_cast<unsigned char>(asciiUpper(c));
  if (up >= 'A' && up <= 'Z') return static_cast<uint16_t>(kLetterScan[up - 'A'] << 8);
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + (c - '1')) << 8);
  if (c == '0') return 0x8100;
  return 0;
}

char getAltChar(uint16_t keyCode) {
  if ((keyCode & 0xFF) != 0) return 0;
  if (keyCode == kbAltSpace) return static_cast<char>(0xF0);
  const uint8_t scan = keyCode >> 8;
  for (int i = 0; i < 26; ++i)
    if (kLetterScan[i] == scan) return static_cast<char>('A' + i);
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return 0;
}

char hotKey(const char* text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p; ++p)
    if (*p == '~') return asciiUpper(p[1]);
  return 0;
}
