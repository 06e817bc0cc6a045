// DOS critical errors (interrupt 24h) as a program sees them.
//
// On DOS a failing disk or device access does not simply return an error: DOS
// first calls the critical-error handler with the error code in DI, the drive
// and the kind of access in AX and the failing device's header at BP:SI. A
// handler installed with `harderr` ends the error with `hardretn`, which makes
// the DOS call return to the program as failed. Here the handler is a plain
// function that the layer calls from inside the failing DOS call; `hardretn`
// records its result and the handler then returns.
#pragma once

#include <cstdint>

namespace dos {

// DOS critical-error codes (low byte of the handler's `errval`).
enum class CriticalErrorCode : uint8_t {
  writeProtect = 0,
  unknownUnit = 1,
  driveNotReady = 2,
  unknownCommand = 3,
  dataError = 4,
  badRequest = 5,
  seekError = 6,
  unknownMedia = 7,
  sectorNotFound = 8,
  printerOutOfPaper = 9,
  writeFault = 10,
  readFault = 11,
  generalFailure = 12,
  invalidDiskChange = 15,
};

// Bits of AH in the handler's `ax`, as DOS sets them for a disk error.
constexpr uint16_t kCriticalWriteAccess = 0x0100;    // 1: the failing access was a write
constexpr uint16_t kCriticalAreaDirectory = 0x0400;  // area 2: directory
constexpr uint16_t kCriticalAreaData = 0x0600;       // area 3: file data
constexpr uint16_t kCriticalAllowFail = 0x0800;
constexpr uint16_t kCriticalAllowRetry = 0x1000;
constexpr uint16_t kCriticalAllowIgnore = 0x2000;
constexpr uint16_t kCriticalCharDevice = 0x8000;  // set: not a disk; `ax` is negative

// What the handler answers when it returns without calling `hardretn`; the
// values of AL that an interrupt 24h handler hands back to DOS.
constexpr int kCriticalIgnore = 0;
constexpr int kCriticalRetry = 1;
constexpr int kCriticalAbort = 2;
constexpr int kCriticalFail = 3;

using CriticalErrorHandler = int (*)(int errval, int ax, int bp, int si);

// Installs `handler` (null removes it). Without a handler the failing call
// just fails.
void harderr(CriticalErrorHandler handler);

// Called by the handler: ends the critical error, and the DOS call that hit it
// fails with `result` as its error value. On DOS hardretn does not return;
// here it does, and the handler then returns (its return value no longer
// matters). A handler that returns without calling it answers as an
// interrupt 24h handler does: kCriticalRetry repeats the access, anything
// else fails the call.
void hardretn(int result);

// How one critical error was settled.
enum class CriticalOutcome { fail, retry };

struct CriticalErrorReport {
  CriticalOutcome outcome = CriticalOutcome::fail;
  bool handler_called = false;
  bool hardretn_called = false;
  int hardretn_result = 0;  // valid when hardretn_called
};

// Raises one critical error as DOS does inside a failing call: calls the
// installed handler and says whether the call is to be retried or failed.
// A handler's answer of "abort" or "ignore" fails the call as well: this
// layer never ends the program behind its back, and never pretends that a
// failed transfer moved data. Exposed so that tests can raise errors on
// character devices, which the file calls never do.
[[nodiscard]] CriticalErrorReport raiseCriticalError(int errval, int ax, int bp, int si);

// The settlement of the most recent critical error (tests read it).
const CriticalErrorReport& lastCriticalError();

// Composes the handler's `ax` for an error on block drive `drive` (0 = A).
inline int criticalAxForDrive(uint8_t drive, bool write_access, bool data_area) {
  uint16_t ax = static_cast<uint16_t>(kCriticalAllowFail | kCriticalAllowRetry |
                                      (data_area ? kCriticalAreaData : kCriticalAreaDirectory) |
                                      (write_access ? kCriticalWriteAccess : 0) | drive);
  return static_cast<int16_t>(ax);
}

}  // namespace dos
