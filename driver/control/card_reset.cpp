#include "driver/control/card_reset.h"

#include "driver/control/port_protocol.h"
#include "driver/control/tick_deadline.h"
#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

namespace {

struct IndexLayout {
  uint8_t control;
  uint8_t status;
  uint8_t data;
};
constexpr IndexLayout kIndexLayouts[2] = {
    {1, 2, 0},
    {2, 1, 0},
};

bool resetShowsSignature() {
  writeStatus(0x00);
  waitTicks(kShortPauseTicks);
  return readStatus() == kCardSignature;
}

}  // namespace

void resetDrive() {
  writeStatus(0x00);
  waitTicks(kResetSettleTicks);
}

bool detectInterface() {
  DriveControlBlock& block = controlBlock();
  // The direct attempt goes to base + 1 whatever mode an earlier call chose.
  block.indexedAccess = 0;
  if (resetShowsSignature()) return true;

  block.indexedAccess = 1;
  for (const IndexLayout& layout : kIndexLayouts) {
    block.controlIndex = layout.control;
    block.statusIndex = layout.status;
    block.dataIndex = layout.data;
    if (resetShowsSignature()) return true;
  }
  return false;
}

}  // namespace driver
