// The spine of the request layer: the two entries DOS calls, the completion
// routes every handler ends with, and the audio-busy check that guards every
// request which would disturb a running play.
#pragma once

#include <stdint.h>

#include "driver/entries.h"
#include "driver/platform/platform.h"
#include "protocol/request_packets.h"

namespace driver {

// The request layer speaks the device driver interface throughout.
using namespace dosdev;
using platform::FarPtr;

// The fields of the request being served, each at its offset in the
// packet's struct: requestByte(offsetof(ReadLongRequest, readMode)).
FarPtr requestField(uint16_t offset);
uint8_t requestByte(uint16_t offset);
uint16_t requestWord(uint16_t offset);
uint32_t requestDword(uint16_t offset);
FarPtr requestFarPtr(uint16_t offset);
void setRequestByte(uint16_t offset, uint8_t value);
void setRequestFarPtr(uint16_t offset, FarPtr value);

// Completion routes: each stores the one status word of the request.
void complete(uint16_t status);
inline void completeUnknown() { complete(kStatusUnknownCommand); }
inline void completeDone() { complete(kStatusDone); }
inline void completeDoneBusy() { complete(kStatusDoneBusy); }
// Success of IOCTL requests and DEVICE OPEN/CLOSE: done, and busy while the
// driver's play still runs.
void completeIoctlSuccess();

enum class AudioBusy : uint8_t { notBusy, busy, refused };
// With a non-zero refusal, a running play completes the request with it
// (`refused`: the caller stops); with 0 the caller hears `busy`.
AudioBusy checkAudioBusy(uint16_t refusal);

}  // namespace driver
