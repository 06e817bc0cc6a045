// The initialisation report goes to the console one character at a time
// (DOS int 21h function 02h).
#pragma once

#include <stdint.h>

namespace driver {

void print(const char* text);
// At most `count` characters, stopping early at a 0 byte.
void printCounted(const char* text, uint16_t count);
void printHex4(uint16_t value);

}  // namespace driver
