// Numbers as CDINFO.COM prints them, through DOS's character output.
#pragma once

#include <stdint.h>

namespace cdinfo {

void putDecimal(uint32_t value);
void putDecimal2(uint8_t value);  // two digits, leading zero
void putHex(uint32_t value, int digits);

}  // namespace cdinfo
