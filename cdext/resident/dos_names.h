// ISO 9660 names as DOS sees them, in the 11-byte form DOS keeps a name in
// (eight characters of name, three of extension, blank padded):
//
// - the version (";1") and a trailing dot are dropped, letters made
//   capitals, and a character DOS does not take in a name becomes "_";
// - the name is cut after 8 characters, the extension (after the last dot)
//   after 3;
// - a name that came through unchanged is "exact" and is kept as it is;
//   a changed name that an earlier entry of the same directory (in the
//   directory's order) also changed into gets "~N" as the end of its name
//   part, N the number of such earlier entries: LONGFILENAME1.TXT and
//   LONGFILENAME2.TXT become LONGFILE.TXT and LONGFI~1.TXT.
//
// Also DOS's wildcards: a path's last part made into an 11-character
// pattern ("*" fills its part with "?") and the match of a name with it.
#pragma once

#include <stdint.h>

namespace cdext {

constexpr uint8_t kNameBytes = 11;

// Maps a file identifier of `length` bytes; true when it is exact.
bool mapIsoName(const uint8_t* id, uint8_t length, char out[kNameBytes]);
// Ends the name part with "~n".
void addTail(char name[kNameBytes], uint16_t n);
// "NAME.EXT", "*.TXT", "F?0*.*" to the 11-byte form, wildcards made "?".
void patternOf(const char* part, uint8_t length, char out[kNameBytes]);
bool matchesPattern(const char pattern[kNameBytes], const char name[kNameBytes]);
bool sameName(const char a[kNameBytes], const char b[kNameBytes]);

}  // namespace cdext
