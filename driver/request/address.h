// The three address forms that meet in the driver: HSG sector numbers (what
// the extension program uses by default; sector 0 is 00:02:00), Red Book
// addresses packed in 32 bits as request fields hold them (byte 0 frame,
// byte 1 second, byte 2 minute, byte 3 the minute's bits 8-15), and the
// packed BCD times of Q sub-channel frames.
#pragma once

#include <stdint.h>

#include "protocol/cd_format.h"

namespace driver {

struct BcdValue {
  uint8_t value;  // binary when valid, the byte unchanged otherwise
  bool valid;
};

uint32_t hsgToRedBook(uint32_t hsg);
uint32_t redBookToHsg(uint32_t redBook);  // wraps below zero
BcdValue bcdToBinaryChecked(uint8_t bcd);
uint32_t bcdTimeToRedBook(uint8_t minuteBcd, uint8_t secondBcd, uint8_t frameBcd);

inline uint8_t redBookFrame(uint32_t rb) { return static_cast<uint8_t>(rb); }
inline uint8_t redBookSecond(uint32_t rb) { return static_cast<uint8_t>(rb >> 8); }
inline uint8_t redBookMinute(uint32_t rb) { return static_cast<uint8_t>(rb >> 16); }
inline uint32_t makeRedBook(uint16_t minute, uint8_t second, uint8_t frame) {
  return (static_cast<uint32_t>(minute) << 16) | (static_cast<uint32_t>(second) << 8) | frame;
}

// HSG sectors whose minute no longer fits a byte cannot be addressed on a
// disc; requests refuse them before converting.
constexpr uint32_t kFirstUnaddressableHsg = 1151850;

}  // namespace driver
