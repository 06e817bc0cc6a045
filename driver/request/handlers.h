// The request handlers the command table routes to. Each completes its
// request through one of the completion routes of dispatch.h.
#pragma once

#include <stdint.h>

#include "driver/platform/platform.h"

namespace driver {

// Data reads and seek.
void readLong();
void readLongPrefetch();
void seekRequest();

// Audio play control.
void playAudio();
void stopAudio();
void resumeAudio();
void driveSpecificRequest();  // command 0x89

// IOCTL functions by control-block code (already range-checked); `block` is
// the control block's start, its byte 0 the code.
void ioctlInput(uint8_t code, platform::FarPtr block);
void ioctlOutput(uint8_t code, platform::FarPtr block);

// The first INIT request, handed on once (driver/init).
void initialise();

}  // namespace driver
