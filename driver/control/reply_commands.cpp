// Services whose command is followed by a multi-byte reply into the caller's
// buffer: the Q sub-channel frame and the drive's identification.
#include "driver/control/command_set.h"
#include "driver/control/exchange.h"
#include "driver/control/port_protocol.h"
#include "driver/control/tick_deadline.h"
#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

namespace {

platform::FarPtr callerBuffer() {
  const DriveControlBlock& block = controlBlock();
  return platform::farPtr(block.bufferSegment, block.bufferOffset);
}

}  // namespace

__attribute__((flatten)) ServiceResult readQChannelService() {
  controlBlock().commandPacket[0] = drive::byteOf(drive::Command::readQChannel);
  if (sendCommand(1) != SendOutcome::accepted) return failure(errRejected);
  const CompletionResult completion = awaitCompletion();
  if (completion.outcome != CompletionOutcome::success) return completionResult(completion, errRejected);
  if (readReply(drive::kQFrameBytes, callerBuffer()) != ReplyOutcome::done) return failure(errRejected);
  return success(0);
}

ServiceResult readDriveBytesService() {
  const ServiceResult command = simpleExchange(drive::Command::readIdentification);
  if (!command.ok()) return command;

  const platform::FarPtr buffer = callerBuffer();
  Deadline length_wait(kCompletionTicks);
  if (!awaitByte(length_wait)) return failure(errNoResponse);
  const uint8_t announced_bytes = readData();
  // Both callers give 128 bytes of room or more; whatever the drive announces
  // beyond that is read and dropped, so that the buffer is never overrun and
  // the drive is not left with a reply half sent. The length byte tells the
  // bytes actually stored.
  const uint8_t stored_bytes = announced_bytes < kDriveBytesMaxData ? announced_bytes : kDriveBytesMaxData;
  platform::poke8(buffer, stored_bytes);

  Deadline reply(kHandshakeTicks);
  for (uint16_t i = 0; i < announced_bytes; ++i) {
    if (!awaitByte(reply)) return failure(errNoResponse);
    const uint8_t byte = readData();
    if (i < stored_bytes) platform::poke8(platform::farAdd(buffer, static_cast<uint16_t>(1 + i)), byte);
  }
  return success(0);
}

}  // namespace driver
