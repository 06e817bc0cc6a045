// What every request asks of the drive before it acts (ready? playing? may
// data be read? where is the head?), and the media-state flags that each
// status query keeps up to date, so that a disc change seen by any request
// invalidates the cached table of contents, blocks prefetching and is
// reported once by the Media Changed query.
#pragma once

#include <stdint.h>

#include "protocol/drive_commands.h"  // drive::status, the bits of the status byte

namespace driver {

enum class PollFailure : uint8_t { none, noResponse, errorPending };

struct [[nodiscard]] StatusPoll {
  PollFailure failure;
  uint8_t status;  // valid unless failure is noResponse
  bool ok() const { return failure == PollFailure::none; }
};

struct [[nodiscard]] HeadPosition {
  bool ok;
  uint32_t hsg;
};

void recordMediaChange();

StatusPoll pollDriveStatus();
StatusPoll pollDeviceStatus();
bool isDriveReady();
bool isAudioPlaying();
bool canReadData();
bool isDriveBusy(uint8_t status);
HeadPosition readHeadPosition();

}  // namespace driver
