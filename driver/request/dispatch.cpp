#include "driver/request/dispatch.h"

#include <stddef.h>

#include "driver/image.h"
#include "driver/request/drive_status.h"
#include "driver/request/handlers.h"

namespace driver {

namespace {

constexpr uint8_t kIoctlInputCodes = 16;
constexpr uint8_t kIoctlOutputCodes = 6;

void ioctlInputRequest() {
  FarPtr block = requestFarPtr(offsetof(IoctlRequest, transferAddress));
  uint8_t code = platform::peek8(block);
  if (code >= kIoctlInputCodes) return completeUnknown();
  ioctlInput(code, block);
}

void ioctlOutputRequest() {
  FarPtr block = requestFarPtr(offsetof(IoctlRequest, transferAddress));
  uint8_t code = platform::peek8(block);
  if (code >= kIoctlOutputCodes) return completeUnknown();
  ioctlOutput(code, block);
}

void deviceOpen() {
  ++requestState().openCount;
  completeIoctlSuccess();
}

void deviceClose() {
  --requestState().openCount;  // wraps; nothing reads it
  completeIoctlSuccess();
}

using Handler = void (*)();

// Command codes 0x00-0x10 at their own index, 0x80-0x89 at 17-26.
const Handler kCommandTable[27] = {
    completeUnknown,     // 0x00 INIT after the first: the initialisation code is gone
    completeUnknown,     // 0x01 MEDIA CHECK
    completeUnknown,     // 0x02 BUILD BPB
    ioctlInputRequest,   // 0x03 IOCTL INPUT
    completeUnknown,     // 0x04 INPUT
    completeUnknown,     // 0x05 NONDESTRUCTIVE INPUT
    completeUnknown,     // 0x06 INPUT STATUS
    completeUnknown,     // 0x07 INPUT FLUSH
    completeUnknown,     // 0x08 OUTPUT
    completeUnknown,     // 0x09 OUTPUT WITH VERIFY
    completeUnknown,     // 0x0A OUTPUT STATUS
    completeUnknown,     // 0x0B OUTPUT FLUSH
    ioctlOutputRequest,  // 0x0C IOCTL OUTPUT
    deviceOpen,          // 0x0D DEVICE OPEN
    deviceClose,         // 0x0E DEVICE CLOSE
    completeUnknown,     // 0x0F REMOVABLE MEDIA
    completeUnknown,     // 0x10 OUTPUT UNTIL BUSY
    readLong,            // 0x80 READ LONG
    completeUnknown,     // 0x81 reserved
    readLongPrefetch,    // 0x82 READ LONG PREFETCH
    seekRequest,         // 0x83 SEEK
    playAudio,           // 0x84 PLAY AUDIO
    stopAudio,           // 0x85 STOP AUDIO
    completeUnknown,     // 0x86 WRITE LONG
    completeUnknown,     // 0x87 WRITE LONG VERIFY
    resumeAudio,         // 0x88 RESUME AUDIO
    driveSpecificRequest,  // 0x89 drive-specific request
};

}  // namespace

FarPtr requestField(uint16_t offset) { return platform::farAdd(requestState().requestPtr, offset); }
uint8_t requestByte(uint16_t offset) { return platform::peek8(requestField(offset)); }
uint16_t requestWord(uint16_t offset) { return platform::peek16(requestField(offset)); }
uint32_t requestDword(uint16_t offset) { return platform::peek32(requestField(offset)); }
FarPtr requestFarPtr(uint16_t offset) { return platform::farFromDword(requestDword(offset)); }
void setRequestByte(uint16_t offset, uint8_t value) { platform::poke8(requestField(offset), value); }
void setRequestFarPtr(uint16_t offset, FarPtr value) {
  platform::poke32(requestField(offset), platform::farToDword(value));
}

void complete(uint16_t status) { platform::poke16(requestField(offsetof(RequestHeader, status)), status); }

void completeIoctlSuccess() {
  if (checkAudioBusy(kStatusDoneBusy) == AudioBusy::refused) return;
  completeDone();
}

AudioBusy checkAudioBusy(uint16_t refusal) {
  RequestState& r = requestState();
  if (r.audioState != audioPlaying) return AudioBusy::notBusy;
  if (!isAudioPlaying()) {
    r.audioState = audioStopped;  // the play ended by itself; its range stays
    return AudioBusy::notBusy;
  }
  if (refusal == 0) return AudioBusy::busy;
  complete(refusal);
  return AudioBusy::refused;
}

void strategyEntry(FarPtr request) { requestState().requestPtr = request; }

void interruptEntry() {
  uint8_t code = requestByte(offsetof(RequestHeader, command));
  uint8_t index;
  if (code <= kLastDosCommand) {
    index = code;
  } else if (code >= kFirstCdromCommand && code <= kLastCdromCommand) {
    index = static_cast<uint8_t>(code - kFirstCdromCommand + kLastDosCommand + 1);
  } else {
    return completeUnknown();
  }
  if (index == 0) {
    // Test and set in one exchange, so that it cannot be split.
    uint8_t wasDone = __atomic_exchange_n(&requestState().initDone, uint8_t{1}, __ATOMIC_SEQ_CST);
    if (wasDone == 0) {
      initialise();  // answers the request itself; no status word is stored
      return;
    }
  }
  kCommandTable[index]();
}

}  // namespace driver
