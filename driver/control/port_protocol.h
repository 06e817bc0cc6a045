// The handshake with the drive over the interface card's four ports.
//
// The card decodes base+0 (data: command and parameter bytes out;
// acknowledgement, completion, reply, status and sector bytes in), base+1
// (status in; a write of 00h resets the drive), base+2 (control out) and, in
// indexed access, base+3 as an index register that picks which register the
// window at base+0 shows. Status bits are active low: bit 2 clear means a
// byte from the drive waits in the data register, bit 1 clear means sector
// data is ready. Every register access below is preceded by its selection,
// so in indexed access each byte costs an index write too.
#pragma once

#include <stdint.h>

#include "driver/control/tick_deadline.h"
#include "driver/image.h"
#include "driver/platform/platform.h"
#include "protocol/card_registers.h"  // register offsets, status bits, control values
#include "protocol/drive_commands.h"

namespace driver {

// Register selection: in indexed access the register's index goes to the
// index port and the window carries the byte; in direct access the register
// has its own port. In line, with the status read, for the poll loops.
DRIVER_INLINE uint16_t selectRegister(uint8_t index, uint16_t directPort) {
  const DriveControlBlock& block = controlBlock();
  if (block.indexedAccess == 0) return directPort;
  platform::outb(block.indexPort, index);
  return block.windowPort;
}

DRIVER_INLINE uint8_t readStatus() {
  const DriveControlBlock& block = controlBlock();
  return platform::inb(selectRegister(block.statusIndex, block.statusPort));
}

// Selects the data register once and returns the port that then carries
// several bytes (the window in indexed access).
DRIVER_INLINE uint16_t selectDataForRead() {
  const DriveControlBlock& block = controlBlock();
  return selectRegister(block.dataIndex, block.replyPort);
}
DRIVER_INLINE uint16_t selectDataForWrite() {
  const DriveControlBlock& block = controlBlock();
  return selectRegister(block.dataIndex, block.dataPort);
}

// Single accesses; the data register's in line, as the bytes of a command
// and its reply go one by one.
void writeStatus(uint8_t value);  // the reset write
inline void writeControl(uint8_t value) {
  const DriveControlBlock& block = controlBlock();
  platform::outb(selectRegister(block.controlIndex, block.controlPort), value);
}
DRIVER_INLINE void writeData(uint8_t value) { platform::outb(selectDataForWrite(), value); }
DRIVER_INLINE uint8_t readData() { return platform::inb(selectDataForRead()); }

enum class [[nodiscard]] SendOutcome : uint8_t { accepted, refused, noAnswer };
enum class CompletionOutcome : uint8_t { success, driveError, noAnswer };
struct [[nodiscard]] CompletionResult {
  CompletionOutcome outcome;
  uint8_t code;  // the drive's completion byte; 0 when none came
};
enum class [[nodiscard]] ReplyOutcome : uint8_t { done, noAnswer };

// Polls status bit 2 until a byte waits; false once `deadline` expired.
// In line: a reply's bytes are awaited one by one.
DRIVER_INLINE bool awaitByte(const Deadline& deadline) {
  for (;;) {
    if ((readStatus() & card::status::kNothingWaiting) == 0) return true;
    if (deadline.expired()) return false;
  }
}

// The steps of an exchange are defined here so that a service run very
// often (the Q frame of a table-of-contents scan) can have them in line;
// elsewhere they stay one copy each.

// Sends the control block's commandPacket: the command byte and
// length_bytes - 1 parameter bytes, all under one 90-tick deadline.
inline SendOutcome sendCommand(uint8_t length_bytes) {
  const DriveControlBlock& block = controlBlock();
  writeControl(card::control::kClearDataPath);
  writeData(block.commandPacket[0]);
  // One deadline covers both acknowledgements.
  Deadline handshake(kHandshakeTicks);
  if (!awaitByte(handshake)) return SendOutcome::noAnswer;
  writeControl(card::control::kProgrammedIo);
  if (readData() != drive::kAckCommand) return SendOutcome::refused;
  if (length_bytes <= 1) return SendOutcome::accepted;
  if (length_bytes > sizeof(block.commandPacket)) length_bytes = sizeof(block.commandPacket);
  for (uint8_t i = 1; i < length_bytes; ++i) writeData(block.commandPacket[i]);
  if (!awaitByte(handshake)) return SendOutcome::noAnswer;
  if (readData() != drive::kAckParameters) return SendOutcome::refused;
  return SendOutcome::accepted;
}

// Waits up to 364 ticks for one completion byte.
inline CompletionResult awaitCompletion() {
  Deadline completion(kCompletionTicks);
  if (!awaitByte(completion)) return {CompletionOutcome::noAnswer, 0};
  uint8_t code = readData();
  if (code != 0) return {CompletionOutcome::driveError, code};
  return {CompletionOutcome::success, 0};
}

// Reads count_bytes reply bytes into far memory under one 90-tick deadline;
// on a time-out the bytes that came are already stored. Bytes that fill an
// aligned double word of the buffer are gathered and stored together
// (platform::pokeDwordHead): a ten-byte Q frame costs the DOS file four
// writes instead of ten.
inline ReplyOutcome readReply(uint16_t count_bytes, platform::FarPtr buffer) {
  Deadline reply(kHandshakeTicks);
  uint16_t at = buffer.offset;
  const uint16_t end = static_cast<uint16_t>(at + count_bytes);
  // Up to the first aligned double word, byte by byte.
  for (; at != end && (at & 3) != 0; ++at) {
    if (!awaitByte(reply)) return ReplyOutcome::noAnswer;
    platform::poke8(platform::farPtr(buffer.segment, at), readData());
  }
  // Then each byte enters `held` at the top and moves down a place with the
  // next, so that a complete double word has every byte in its own place.
  uint32_t held = 0;
  for (; at != end; ++at) {
    if (!awaitByte(reply)) break;
    held = (held >> 8) | (static_cast<uint32_t>(readData()) << 24);
    if ((at & 3) == 3) platform::pokeDwordHead(platform::farPtr(buffer.segment, static_cast<uint16_t>(at - 3)), held, 4);
  }
  // A double word begun and not completed: its bytes down to their places.
  if (const uint8_t begun = at & 3) {
    for (uint8_t place = begun; place < 4; ++place) held >>= 8;
    platform::pokeDwordHead(platform::farPtr(buffer.segment, static_cast<uint16_t>(at - begun)), held, begun);
  }
  return at == end ? ReplyOutcome::done : ReplyOutcome::noAnswer;
}

}  // namespace driver
