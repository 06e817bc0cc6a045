// Misbehaviour a test or cdrom-sim can switch on in the simulated drive, one
// field per thing a worn or broken drive of the time was seen to do. With the
// defaults the drive behaves as a healthy one.
#pragma once

#include <cstdint>
#include <optional>

namespace sim {

struct DriveFaults {
  // The drive's controller hangs: a command byte is taken, nothing ever comes
  // back (no acknowledgement, no reply, no sector). The card still answers.
  bool deadDrive = false;
  // Acknowledge every command byte with 05h (refused), or only this one.
  bool refuseEveryCommand = false;
  std::optional<uint8_t> refuseCommand;
  // Answer the parameters of this command with 06h.
  std::optional<uint8_t> refuseParametersOf;
  // Acknowledge this command (and its parameters), then fall silent: no
  // completion, no reply, no data.
  std::optional<uint8_t> silentAfterAckOf;
  // Finish this command with a nonzero completion code instead of doing it.
  // Only a command whose answer starts with a completion code can fail so
  // (startsWithCompletion of its row in the drive's command table); for any
  // other command this does nothing.
  std::optional<uint8_t> failCommand;
  uint8_t failCode = 0x10;
  // D0h: a nonzero second completion code.
  std::optional<uint8_t> controlStringSecondCode;
  // Stop sending the reply of this command after so many reply bytes
  // (the completion byte is not counted).
  std::optional<uint8_t> cutReplyOf;
  uint32_t cutReplyAfterBytes = 0;
  // A read stalls after delivering this many sectors: nothing more arrives.
  std::optional<uint32_t> stopAfterSectors;
  // After so many sectors of a read, this status byte comes in place of the
  // next sector (and stays pending as the error code), whatever it says.
  std::optional<uint8_t> statusInPlaceOfSector;
  uint32_t statusAfterSectors = 0;
  // This absolute frame cannot be corrected: a read answers status 21h there.
  std::optional<uint32_t> unreadableFrame;
  // Lead-in frames come out of order and with repeats, as from a drive whose
  // subcode reader loses sync (every record still turns up now and then).
  bool scrambleLeadIn = false;
  // Once locked, the door stays locked: 30h answers with bit 0 still set.
  bool lockJammed = false;
  // A0h/A2h complete with 00h, but the drive never starts playing.
  bool playDoesNotStart = false;
};

}  // namespace sim
