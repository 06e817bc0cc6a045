// The drive's command set as both ends of the card's data register know it:
// the command bytes, the acknowledgements of the handshake, the status byte
// of 20h and 22h, and the error codes of 21h, of the completion bytes and
// of the status byte a read sends in place of a sector.
//
// Only the names live here. What the driver sends and when is in
// driver/control; what the drive does with a command is in sim/devices.
// Freestanding: the driver's real-mode build includes it.
#pragma once

#include <stdint.h>

namespace drive {

enum class Command : uint8_t {
  getStatus = 0x20,           // reply: the status byte
  getErrorCode = 0x21,        // reply: the pending error code, which it clears
  getDeviceStatus = 0x22,     // reply: the status byte with bit 7
  singleSpeed = 0x28,         // reply: one byte
  doubleSpeed = 0x29,
  unlockDoor = 0x30,          // reply: the lock state, bit 0 set = locked
  lockDoor = 0x31,
  queryDoorLock = 0x32,
  readIdentification = 0x40,  // completion, then a length byte and that many bytes
  command50 = 0x50,           // drive-specific
  prefetch = 0x60,            // MSF
  readCooked = 0x61,          // MSF, 00h, count high, count low; then 2048-byte sectors
  readRaw = 0x62,             // as 61h; then the 2340 bytes of each sector after its sync field
  startTocRead = 0x70,        // the head goes to the lead-in, whose Q frames B0h then returns
  seek = 0x71,                // MSF
  stop = 0x80,
  command82 = 0x82,           // drive-specific
  openTray = 0x90,
  closeTray = 0x91,
  playMsf = 0xA0,             // start MSF, end MSF
  playTracks = 0xA2,          // first track, last track (BCD)
  readQChannel = 0xB0,        // completion, then the ten bytes of a Q sub-channel frame
  setAudioChannels = 0xC0,    // six channel bytes
  writeControlString = 0xD0,  // two completions, then the host's count and string, unanswered
};

// Acknowledgements: the first answer to a command byte and to its parameters.
constexpr uint8_t kAckCommand = 0x01;
constexpr uint8_t kAckParameters = 0x02;
constexpr uint8_t kRefuseCommand = 0x05;
constexpr uint8_t kRefuseParameters = 0x06;

// Error codes: the reply of 21h, nonzero completion codes, and (in the data
// phase) the status byte sent in place of a sector. The high nibble says
// the class: 1 drive error, 2 data error, 3 not ready.
enum class Error : uint8_t {
  none = 0x00,
  invalidRequest = 0x10,  // not possible in this state or with these values (end before start, resume without a held play)
  beyondDisc = 0x11,      // address at or past the lead-out
  notDataSector = 0x12,   // a data read or a play start in the wrong kind of track
  noSuchTrack = 0x13,     // A2h with a track the disc does not have
  noDisc = 0x14,          // tray open or empty
  doorLocked = 0x15,      // 90h while the door is locked
  uncorrectable = 0x21,   // the sector could not be read or corrected
  notReady = 0x31,        // status byte of a read with no disc (the pending code is 14h)
};

// B0h's reply: a Q sub-channel frame (IEC 60908), times in BCD.
constexpr uint16_t kQFrameBytes = 10;

constexpr uint8_t byteOf(Command command) { return static_cast<uint8_t>(command); }
constexpr uint8_t byteOf(Error error) { return static_cast<uint8_t>(error); }

// The status byte, reply of 20h and 22h.
namespace status {
constexpr uint8_t kDiscChanged = 0x01;   // bit 0: a disc was inserted or swapped since last reported
constexpr uint8_t kActivityMask = 0x1C;  // bits 2-4: what the head is doing
constexpr uint8_t kIdle = 0x00;
constexpr uint8_t kPlaying = 0x04;
constexpr uint8_t kPaused = 0x08;        // above this the drive is busy
constexpr uint8_t kSeeking = 0x0C;
constexpr uint8_t kSpinningUp = 0x10;
constexpr uint8_t kReading = 0x14;
constexpr uint8_t kTrayMoving = 0x18;
// Bit 5: set by a data read, seek or prefetch and cleared by the next play
// (and by reset and an opened tray); 70h leaves it as it was. While it is
// set the activity bits speak of data, not of audio.
constexpr uint8_t kDataMode = 0x20;
constexpr uint8_t kNoDisc = 0x40;        // bit 6: door open or no disc
constexpr uint8_t kErrorPending = 0x80;  // bit 7, 22h only: 21h returns the code
}  // namespace status

}  // namespace drive
