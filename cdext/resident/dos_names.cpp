/*
 * Turns ISO 9660 identifiers and DOS search patterns into the same 11-byte form, so that a match
 * is a comparison byte by byte. mapIsoName builds a name, addTail numbers one that clashes, and
 * patternOf makes the pattern that matchesPattern holds against it. No state is kept between
 * calls, and the results have no closing zero.
 */
#include "cdext/resident/dos_names.h"

namespace cdext {
namespace {

constexpr uint8_t kBaseBytes = 8;
constexpr uint8_t kExtensionBytes = 3;

bool dosNameCharacter(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char* p = "!#$%&'()-@^_`{}~"; *p; ++p)
    if (c == static_cast<uint8_t>(*p)) return true;
  return false;
}

// One part into `out` (blank padded to `room`); false when changed.
bool mapPart(const uint8_t* from, uint8_t length, char* out, uint8_t room) {
  bool exact = length <= room;
  for (uint8_t i = 0; i < room; ++i) out[i] = ' ';
  for (uint8_t i = 0; i < length && i < room; ++i) {
    uint8_t c = from[i];
    if (c >= 'a' && c <= 'z') {
      c = static_cast<uint8_t>(c - 'a' + 'A');
      exact = false;
    } else if (!dosNameCharacter(c)) {
      c = '_';
      exact = false;
    }
    out[i] = static_cast<char>(c);
  }
  return exact;
}

}  // namespace

bool mapIsoName(const uint8_t* id, uint8_t length, char out[kNameBytes]) {
  // Setting length ends the loop at the first semicolon: readme.txt;1 becomes readme.txt, and
  // later README and TXT, not exact because of the small letters.
  for (uint8_t i = 0; i < length; ++i)
    if (id[i] == ';') length = i;
  if (length > 0 && id[length - 1] == '.') --length;
  uint8_t dot = length;
  for (uint8_t i = 0; i < length; ++i)
    if (id[i] == '.') dot = i;
  bool exact = mapPart(id, dot, out, kBaseBytes);
  // mapPart stands before exact so that the extension is written even when the name part was
  // changed.
  if (dot < length) exact = mapPart(id + dot + 1, static_cast<uint8_t>(length - dot - 1), out + kBaseBytes, kExtensionBytes) && exact;
  else mapPart(id, 0, out + kBaseBytes, kExtensionBytes);
  // An empty identifier, or one whose only dot comes first, has no name part: .TXT becomes _ with
  // the extension TXT.
  if (dot == 0) {
    out[0] = '_';
    exact = false;
  }
  return exact;
}

void addTail(char name[kNameBytes], uint16_t n) {
  char tail[6];
  uint8_t digits = 0;
  char reversed[5];
  do {
    reversed[digits++] = static_cast<char>('0' + n % 10);
    n = static_cast<uint16_t>(n / 10);
  } while (n != 0 && digits < 5);
  uint8_t t = 0;
  tail[t++] = '~';
  while (digits) tail[t++] = reversed[--digits];
  uint8_t used = 0;
  while (used < kBaseBytes && name[used] != ' ') ++used;
  // The tail takes the place of the last characters when there is no room: LONGFILE with 1 has 8 +
  // 2 > 8, so at is 6 and the result LONGFI~1. AB with 12 becomes AB~12.
  uint8_t at = used + t > kBaseBytes ? static_cast<uint8_t>(kBaseBytes - t) : used;
  for (uint8_t i = 0; i < t; ++i) name[at + i] = tail[i];
  for (uint8_t i = static_cast<uint8_t>(at + t); i < kBaseBytes; ++i) name[i] = ' ';
}

void patternOf(const char* part, uint8_t length, char out[kNameBytes]) {
  for (uint8_t i = 0; i < kNameBytes; ++i) out[i] = ' ';
  if ((length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.')) {
    for (uint8_t i = 0; i < length; ++i) out[i] = '.';
    return;
  }
  // Letters are copied as they are, so part must be in capitals to match mapped names. What
  // follows a star in the same part finds no room: *A.TXT gives eight question marks and TXT.
  uint8_t i = 0, o = 0;
  for (; i < length && part[i] != '.'; ++i) {
    if (part[i] == '*') {
      while (o < kBaseBytes) out[o++] = '?';
    } else if (o < kBaseBytes) {
      out[o++] = part[i];
    }
  }
  if (i < length) ++i;  // the dot
  o = kBaseBytes;
  for (; i < length; ++i) {
    if (part[i] == '*') {
      while (o < kNameBytes) out[o++] = '?';
    } else if (o < kNameBytes) {
      out[o++] = part[i];
    }
  }
}

bool matchesPattern(const char pattern[kNameBytes], const char name[kNameBytes]) {
  for (uint8_t i = 0; i < kNameBytes; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

bool sameName(const char a[kNameBytes], const char b[kNameBytes]) {
  for (uint8_t i = 0; i < kNameBytes; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace cdext
