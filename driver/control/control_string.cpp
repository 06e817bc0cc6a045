// svcWriteControlString: command D0h hands the drive a string of control
// bytes. The drive takes them without acknowledgement or status handshake,
// so nothing tells the layer when it may send more; it paces them instead,
// with a pause after the 6th byte and after every further 8.
#include "driver/control/command_set.h"
#include "driver/control/exchange.h"
#include "driver/control/port_protocol.h"
#include "driver/control/tick_deadline.h"
#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

namespace {

constexpr uint32_t kFirstPauseAfterBytes = 6;
constexpr uint32_t kPauseEveryBytes = 8;

bool pauseAfter(uint32_t bytes_written) {
  if (bytes_written < kFirstPauseAfterBytes) return false;
  return (bytes_written - kFirstPauseAfterBytes) % kPauseEveryBytes == 0;
}

}  // namespace

ServiceResult writeControlStringService() {
  if (!simpleExchange(drive::Command::writeControlString).ok()) return failure(errNoResponse);
  const CompletionResult ready = awaitCompletion();
  if (ready.outcome != CompletionOutcome::success) return failure(errDriveError, ready.code);

  const DriveControlBlock& block = controlBlock();
  const platform::FarPtr buffer = platform::farPtr(block.bufferSegment, block.bufferOffset);
  // The count goes little end first, unlike every other multi-byte field.
  const uint16_t count_bytes = platform::peek16(buffer);
  const uint16_t port = selectDataForWrite();
  platform::outb(port, static_cast<uint8_t>(count_bytes));
  platform::outb(port, static_cast<uint8_t>(count_bytes >> 8));

  for (uint32_t i = 0; i < count_bytes; ++i) {
    writeData(platform::peek8(platform::farAdd(buffer, static_cast<uint16_t>(2 + i))));
    if (pauseAfter(i + 1)) waitTicks(kShortPauseTicks);
  }
  return success(0);
}

}  // namespace driver
