#include "driver/init/console.h"

#include "driver/platform/platform.h"

namespace driver {

void print(const char* text) {
  while (*text) platform::displayChar(*text++);
}

void printCounted(const char* text, uint16_t count) {
  for (uint16_t i = 0; i < count && text[i]; ++i) platform::displayChar(text[i]);
}

void printHex4(uint16_t value) {
  const char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) platform::displayChar(digits[(value >> shift) & 0xF]);
}

}  // namespace driver
