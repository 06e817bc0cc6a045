// The three address forms that meet in the driver: HSG sector numbers (what
// the extension program uses by default; sector 0 is 00:02:00), Red Book
// addresses packed in 32 bits as request fields hold them (byte 0 frame,
// byte 1 second, byte 2 minute, byte 3 the minute's bits 8-15), and the
// packed BCD times of Q sub-channel frames. The arithmetic is cd::Msf's
// (protocol/cd_format.h); these are the request layer's names for it.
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

// HSG sectors whose minute no longer fits a byte cannot be addressed on a
// disc; requests refuse them before converting.
constexpr uint32_t kFirstUnaddressableHsg = 1151850;

}  // namespace driver
