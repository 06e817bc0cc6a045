#include "cdinfo/text_out.h"

#include "cdinfo/dos_calls.h"

namespace cdinfo {

void putDecimal(uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) putChar(digits[--n]);
}

void putDecimal2(uint8_t value) {
  putChar(static_cast<char>('0' + value / 10 % 10));
  putChar(static_cast<char>('0' + value % 10));
}

void putHex(uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) putChar("0123456789ABCDEF"[(value >> (4 * i)) & 0xF]);
}

}  // namespace cdinfo
