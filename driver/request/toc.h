// The disc's table of contents as the driver builds it for itself.
//
// The drive never hands over its table of contents in one piece: after the
// start-TOC-read command it plays back the Q sub-channel of the lead-in, where
// each record (first track A0h, last track A1h, lead-out A2h, one per track)
// comes round again and again. The driver reads those frames one at a time and
// keeps one frame per POINT in tocTable until every record that the first and
// last track records promise has been seen; the table is then cached until a
// media change or a failed status query invalidates it.
#pragma once

#include <stdint.h>

#include "driver/platform/platform.h"

namespace driver {

// Table entries by what they hold.
constexpr int kTocFirstTrackEntry = 0;  // POINT A0h: PMIN first track, PSEC disc type
constexpr int kTocLastTrackEntry = 1;   // POINT A1h: PMIN last track
constexpr int kTocLeadOutEntry = 2;     // POINT A2h: PMIN PSEC PFRAME lead-out
constexpr int kTocTrackEntryBase = 2;   // track t lives in entry t + 2

// 0 on success, otherwise the status word the request completes with.
struct [[nodiscard]] TocStatus {
  uint16_t status;
  bool ok() const { return status == 0; }
};

struct [[nodiscard]] DiskInfo {
  uint16_t status;        // 0 on success
  uint8_t firstTrack;     // binary
  uint8_t lastTrack;      // binary
  uint32_t leadOut;       // Red Book
  bool ok() const { return status == 0; }
};

// Refuses (0x810C) a disk query while the last scan failed or the drive's
// status could not be read, until a media change allows a new scan.
TocStatus checkTocState();

// First and last track and the start of the lead-out; 0x8102 on failure.
DiskInfo getDiskInfo();

// Audio Track Info: reads the track number from byte 1 of the control block,
// writes its start (Red Book) to bytes 2-5 and its CONTROL/ADR to byte 6.
TocStatus getTrackInfo(platform::FarPtr block);

}  // namespace driver
