#include "driver/request/address.h"

namespace driver {

uint32_t hsgToRedBook(uint32_t hsg) {
  uint32_t s = hsg + cd::kProgramStartFrame;
  uint32_t minute = s / cd::kFramesPerMinute;
  uint32_t r = s % cd::kFramesPerMinute;
  return makeRedBook(static_cast<uint16_t>(minute), static_cast<uint8_t>(r / cd::kFramesPerSecond),
                     static_cast<uint8_t>(r % cd::kFramesPerSecond));
}

uint32_t redBookToHsg(uint32_t redBook) {
  // Only byte 2 carries the minute; second and frame are taken as they are.
  uint32_t minute = redBookMinute(redBook);
  return (minute * cd::kSecondsPerMinute + redBookSecond(redBook)) * cd::kFramesPerSecond + redBookFrame(redBook) -
         cd::kProgramStartFrame;
}

BcdValue bcdToBinaryChecked(uint8_t bcd) {
  uint8_t hi = bcd >> 4;
  uint8_t lo = bcd & 0x0F;
  BcdValue v;
  if (hi > 9 || lo > 9) {
    v.value = bcd;
    v.valid = false;
  } else {
    v.value = static_cast<uint8_t>(hi * 10 + lo);
    v.valid = true;
  }
  return v;
}

uint32_t bcdTimeToRedBook(uint8_t minuteBcd, uint8_t secondBcd, uint8_t frameBcd) {
  return makeRedBook(bcdToBinaryChecked(minuteBcd).value, bcdToBinaryChecked(secondBcd).value,
                     bcdToBinaryChecked(frameBcd).value);
}

}  // namespace driver
