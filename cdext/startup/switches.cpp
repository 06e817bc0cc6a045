/*
 * Parses the command tail in one pass from left to right: skip blanks, take a slash and its
 * letter, measure the value, then store it by option. The first bad switch ends the parse with
 * false.
 */
#include "cdext/startup/switches.h"

namespace cdext {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool endsWord(char c) { return c == ' ' || c == '\t' || c == '/' || c == '\r' || c == 0; }

}  // namespace

// The caller passes a zeroed s, since only buffers gets its default here; after false it may be
// partly filled.
bool readSwitches(const uint8_t* tail, Switches& s) {
  const uint8_t count = tail[0];
  const char* text = reinterpret_cast<const char*>(tail + 1);
  s.buffers = kDefaultBuffers;
  uint8_t i = 0;
  while (i < count) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    if (text[i] != '/' || i + 1 >= count) return false;
    const char option = upper(text[i + 1]);
    i = static_cast<uint8_t>(i + 2);
    const bool valued = option == 'D' || option == 'L' || option == 'M';
    if (valued) {
      if (i >= count || text[i] != ':') return false;
      ++i;
    }
    // A slash ends a value too, so /D:CD1/M:12 is read as two switches.
    const uint8_t start = i;
    while (i < count && !endsWord(text[i])) ++i;
    const uint8_t length = static_cast<uint8_t>(i - start);
    if (option == 'D') {
      if (length == 0 || length > 8 || s.nameCount >= kMaxDriverNames) return false;
      for (uint8_t j = 0; j < length; ++j) s.names[s.nameCount][j] = upper(text[start + j]);
      s.names[s.nameCount][length] = 0;
      ++s.nameCount;
    } else if (option == 'L') {
      const char letter = upper(text[start]);
      if (length != 1 || letter < 'A' || letter > 'Z') return false;
      s.firstLetter = letter;
    } else if (option == 'M') {
      if (length == 0 || length > 3) return false;
      uint16_t n = 0;
      for (uint8_t j = 0; j < length; ++j) {
        if (text[start + j] < '0' || text[start + j] > '9') return false;
        n = static_cast<uint16_t>(n * 10 + (text[start + j] - '0'));
      }
      // Three digits reach at most 999, which fits n. The check must precede the narrowing, or 300
      // would become 44.
      if (n < 1 || n > 255) return false;
      s.buffers = static_cast<uint8_t>(n);
    } else if (option == 'V') {
      s.verbose = true;
    } else if (option != 'E' && option != 'K' && option != 'S') {
      return false;
    }
    // Refuses text stuck to a switch without a value, such as /Vx.
    if (!valued && length != 0) return false;
  }
  return true;
}

}  // namespace cdext
