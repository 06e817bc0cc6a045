// The shapes of exchange the drive commands are built from, with the usual
// turning of their outcomes into failure codes: a simple command (command
// byte, then a completion byte), a command with a one-byte reply, and the
// completion that follows a command with parameters.
#pragma once

#include <stdint.h>

#include "driver/control/drive_service.h"
#include "driver/control/port_protocol.h"
#include "protocol/drive_commands.h"

namespace driver {

// Result byte of the simple and play services after success.
constexpr uint8_t kResultDone = 0x01;

inline ServiceResult success(uint8_t result_byte) { return {errNone, result_byte}; }
inline ServiceResult failure(uint8_t error, uint8_t result_byte = 0) { return {error, result_byte}; }

// Success with kResultDone, errDriveError with the code as result byte, or
// `no_answer_error` when no completion byte came.
ServiceResult completionResult(CompletionResult completion, uint8_t no_answer_error);

// sendCommand(1) and awaitCompletion; a refusal or silence is errNoResponse.
ServiceResult simpleExchange(drive::Command command);

// sendCommand(1) and one reply byte into replyByte, which is the result byte.
ServiceResult oneByteReplyExchange(drive::Command command);

}  // namespace driver
