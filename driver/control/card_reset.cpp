#include "driver/control/card_reset.h"

#include "driver/control/port_protocol.h"
#include "driver/control/tick_deadline.h"
#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

namespace {

bool resetShowsSignature() {
  writeStatus(card::kResetValue);
  waitTicks(kShortPauseTicks);
  return readStatus() == card::status::kIdle;
}

}  // namespace

void resetDrive() {
  writeStatus(card::kResetValue);
  waitTicks(kResetSettleTicks);
}

bool detectInterface() {
  DriveControlBlock& block = controlBlock();
  // The direct attempt goes to base + 1 whatever mode an earlier call chose.
  block.indexedAccess = 0;
  if (resetShowsSignature()) return true;

  block.indexedAccess = 1;
  for (const card::IndexLayout& layout : card::kIndexLayouts) {
    block.controlIndex = layout.control;
    block.statusIndex = layout.status;
    block.dataIndex = layout.data;
    if (resetShowsSignature()) return true;
  }
  return false;
}

}  // namespace driver
