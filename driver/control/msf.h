// Minute:second:frame addresses as the drive takes them: plain numbers from
// the callers, checked here before they go out in packed BCD (cd::toBcd).
#pragma once

#include <stdint.h>

#include "protocol/cd_format.h"

namespace driver {

inline bool isValidMsf(uint8_t minute, uint8_t second, uint8_t frame) {
  return minute < cd::kMinutesLimit && second < cd::kSecondsPerMinute && frame < cd::kFramesPerSecond;
}

}  // namespace driver
