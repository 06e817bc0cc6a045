// Minute:second:frame addresses and track numbers as the drive takes them:
// plain numbers from the callers, checked here and sent in packed BCD
// (tens in the high nibble, units in the low one).
#pragma once

#include <stdint.h>

namespace driver {

constexpr uint8_t kMinutesLimit = 100;
constexpr uint8_t kSecondsPerMinute = 60;
constexpr uint8_t kFramesPerSecondMsf = 75;
constexpr uint8_t kTracksLimit = 100;

inline bool isValidMsf(uint8_t minute, uint8_t second, uint8_t frame) {
  return minute < kMinutesLimit && second < kSecondsPerMinute && frame < kFramesPerSecondMsf;
}

// Pre: value < 100.
inline uint8_t toBcd(uint8_t value) {
  return static_cast<uint8_t>((value / 10) * 16 + value % 10);
}

}  // namespace driver
