#include "driver/control/exchange.h"

#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

ServiceResult completionResult(CompletionResult completion, uint8_t no_answer_error) {
  switch (completion.outcome) {
    case CompletionOutcome::success:
      return success(kResultDone);
    case CompletionOutcome::driveError:
      return failure(errDriveError, completion.code);
    case CompletionOutcome::noAnswer:
      break;
  }
  return failure(no_answer_error);
}

ServiceResult simpleExchange(drive::Command command) {
  controlBlock().commandPacket[0] = drive::byteOf(command);
  if (sendCommand(1) != SendOutcome::accepted) return failure(errNoResponse);
  return completionResult(awaitCompletion(), errNoResponse);
}

ServiceResult oneByteReplyExchange(drive::Command command) {
  DriveControlBlock& block = controlBlock();
  block.commandPacket[0] = drive::byteOf(command);
  if (sendCommand(1) != SendOutcome::accepted) return failure(errNoResponse);
  if (readReply(1, platform::farPointerTo(&block.replyByte)) != ReplyOutcome::done) {
    return failure(errNoResponse);
  }
  return success(block.replyByte);
}

}  // namespace driver
