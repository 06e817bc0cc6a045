// The spine of the request layer: the two entries DOS calls, the completion
// routes every handler ends with, and the audio-busy check that guards every
// request which would disturb a running play.
#pragma once

#include <stdint.h>

#include "driver/platform/platform.h"
#include "driver/request/request_packets.h"

namespace driver {

using platform::FarPtr;

// Status words.
constexpr uint16_t kStatusDone = 0x0100;
constexpr uint16_t kStatusDoneBusy = 0x0300;
constexpr uint16_t kStatusNotReady = 0x8102;
constexpr uint16_t kStatusUnknownCommand = 0x8103;
constexpr uint16_t kStatusCrcError = 0x8104;
constexpr uint16_t kStatusSeekError = 0x8106;
constexpr uint16_t kStatusSectorNotFound = 0x8108;
constexpr uint16_t kStatusReadFault = 0x810B;
constexpr uint16_t kStatusGeneralFailure = 0x810C;
constexpr uint16_t kStatusInvalidDiskChange = 0x810F;
constexpr uint16_t kStatusBusyRefused = 0x830C;

// Entries. DOS calls strategy with the request, then interrupt.
void strategyEntry(FarPtr request);
void interruptEntry();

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
