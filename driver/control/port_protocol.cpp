#include "driver/control/port_protocol.h"

#include "driver/control/tick_deadline.h"
#include "driver/image.h"
#include "protocol/drive_commands.h"

namespace driver {

void writeStatus(uint8_t value) {
  const DriveControlBlock& block = controlBlock();
  platform::outb(selectRegister(block.statusIndex, block.statusPort), value);
}

void writeControl(uint8_t value) {
  const DriveControlBlock& block = controlBlock();
  platform::outb(selectRegister(block.controlIndex, block.controlPort), value);
}

SendOutcome sendCommand(uint8_t length_bytes) {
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

CompletionResult awaitCompletion() {
  Deadline completion(kCompletionTicks);
  if (!awaitByte(completion)) return {CompletionOutcome::noAnswer, 0};
  uint8_t code = readData();
  if (code != 0) return {CompletionOutcome::driveError, code};
  return {CompletionOutcome::success, 0};
}

ReplyOutcome readReply(uint16_t count_bytes, platform::FarPtr buffer) {
  Deadline reply(kHandshakeTicks);
  for (uint16_t i = 0; i < count_bytes; ++i) {
    if (!awaitByte(reply)) return ReplyOutcome::noAnswer;
    platform::poke8(platform::farAdd(buffer, i), readData());
  }
  return ReplyOutcome::done;
}

}  // namespace driver
