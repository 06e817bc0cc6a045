// Building and answering from the cached table of contents.
//
// A scan reads lead-in Q frames until every record the first-track and
// last-track records promise is in the table. Reads without a new POINT
// (900) end an attempt, and so does a table whose first and last track
// numbers are no track range at all; three failed attempts end the scan.
// Records found in an earlier attempt stay in the table and count.
#include "driver/request/toc.h"

#include <stddef.h>

#include "driver/control/drive_service.h"
#include "driver/image.h"
#include "driver/request/address.h"
#include "driver/request/dispatch.h"
#include "driver/request/drive_status.h"
#include "protocol/ioctl_blocks.h"

namespace driver {

namespace {

constexpr uint16_t kNoProgressReads = 900;
constexpr uint8_t kScanAttempts = 3;
constexpr uint16_t kRecordsPerAttempt = 250;
constexpr uint16_t kStoresPerAttempt = 4000;  // some forty passes of the largest lead-in
constexpr uint16_t kInitialItemTarget = 150;  // more than any disc holds
constexpr uint16_t kTocFixedRecords = 4;      // last - first + 1 tracks, plus A0h-A2h

// Q frame bytes (lead-in layout).
constexpr int kQControlAdr = 0;
constexpr int kQTno = 1;
constexpr int kQPoint = 2;
constexpr int kQPmin = 7;
constexpr int kQPsec = 8;
constexpr int kQPframe = 9;

constexpr uint8_t kPointFirstTrack = 0xA0;
constexpr uint8_t kPointLeadOut = 0xA2;
constexpr uint8_t kDiscTypeCdi = 0x10;  // A0h PSEC of a CD-I disc: no track list to wait for
constexpr uint8_t kNoPoint = 0xFF;
constexpr uint8_t kLastTrackNumber = 99;

uint8_t* tocEntry(int index) { return requestState().tocTable[index]; }
bool isPresent(int index) { return tocEntry(index)[kQPoint] != 0; }

uint8_t entryPmin(int index) { return bcdToBinaryChecked(tocEntry(index)[kQPmin]).value; }

void clearTable() {
  for (int i = 0; i < kTocEntries; ++i) tocEntry(i)[kQPoint] = 0;
}

// The first and last track numbers the A0h and A1h records give. Numbers
// that are not BCD, or not 1 <= first <= last <= 99, would name entries
// outside the table: the attempt that meets them fails instead.
struct TrackRange {
  bool valid;
  uint8_t first;
  uint8_t last;
};

TrackRange recordedTrackRange() {
  BcdValue first = bcdToBinaryChecked(tocEntry(kTocFirstTrackEntry)[kQPmin]);
  BcdValue last = bcdToBinaryChecked(tocEntry(kTocLastTrackEntry)[kQPmin]);
  TrackRange r;
  r.first = first.value;
  r.last = last.value;
  r.valid = first.valid && last.valid && first.value >= 1 && first.value <= last.value &&
            last.value <= kLastTrackNumber;
  return r;
}

// The table entry a lead-in frame's POINT is kept in, or -1 for a POINT that
// names no record (not BCD, or beyond A2h).
int entryForPoint(uint8_t point) {
  if (point >= kPointFirstTrack && point <= kPointLeadOut) return point - kPointFirstTrack;
  BcdValue track = bcdToBinaryChecked(point);
  if (!track.valid) return -1;
  // POINT 00h lands on the lead-out entry and, its byte 2 being 0, marks it
  // absent: the lead-out record must then be seen again.
  return track.value + kTocTrackEntryBase;
}

enum class Completion : uint8_t { complete, incomplete, noTrackRange, stopFailed };

Completion checkCompletion() {
  if (!isPresent(kTocFirstTrackEntry) || !isPresent(kTocLastTrackEntry) || !isPresent(kTocLeadOutEntry)) {
    return Completion::incomplete;
  }
  // CD-I: the drive is left running, as it is about to be read from.
  if (tocEntry(kTocFirstTrackEntry)[kQPsec] == kDiscTypeCdi) return Completion::complete;
  TrackRange range = recordedTrackRange();
  if (!range.valid) return Completion::noTrackRange;
  for (int t = range.first; t <= range.last; ++t) {
    if (!isPresent(t + kTocTrackEntryBase)) return Completion::incomplete;
  }
  if (!DriveService(svcStop).ok()) return Completion::stopFailed;
  return Completion::complete;
}

enum class Attempt : uint8_t { complete, failed, scanFailed };

Attempt runAttempt(uint16_t& itemTarget) {
  if (!DriveService(svcStartTocRead).ok()) return Attempt::failed;
  uint8_t* q = requestState().qBuffer;
  ServiceArgs args = {};
  args.buffer = platform::farPointerTo(q);

  uint8_t lastPoint = kNoPoint;
  uint16_t itemCount = 0;      // records stored in this attempt, counted up to the target
  uint16_t storedRecords = 0;  // every record stored in this attempt
  uint16_t budget = kNoProgressReads;
  for (;;) {
    if (!DriveService(svcReadQChannel, args).ok()) return Attempt::scanFailed;
    bool noProgress = q[kQControlAdr] == 0xFF || (q[kQControlAdr] & 0x0F) != 1 || q[kQPoint] == lastPoint;
    if (noProgress) {
      if (--budget == 0) return Attempt::failed;
      continue;
    }
    lastPoint = q[kQPoint];

    // Frames of the program area (TNO not 0) are never stored.
    int entry = q[kQTno] == 0 ? entryForPoint(q[kQPoint]) : -1;
    if (entry >= 0) {
      // Only a real track range sets the target: numbers that are not BCD,
      // or a last track before the first, would give a target the item
      // count never reaches (last - first + 4 wraps in 16 bits), and the
      // completion check would never run.
      if (q[kQPoint] == kPointLeadOut && isPresent(kTocFirstTrackEntry) && isPresent(kTocLastTrackEntry)) {
        TrackRange range = recordedTrackRange();
        if (range.valid) itemTarget = static_cast<uint16_t>(range.last - range.first + kTocFixedRecords);
      }
      uint8_t* e = tocEntry(entry);
      for (int i = 0; i < drive::kQFrameBytes; ++i) e[i] = q[i];
      if (storedRecords < kStoresPerAttempt) ++storedRecords;
      if (itemCount < itemTarget) {
        ++itemCount;
        budget = kNoProgressReads;
        continue;
      }
    }

    switch (checkCompletion()) {
      case Completion::complete:
        return Attempt::complete;
      case Completion::stopFailed:
        return Attempt::scanFailed;
      case Completion::noTrackRange:
        return Attempt::failed;
      case Completion::incomplete:
        break;
    }
    if (itemCount >= kRecordsPerAttempt) return Attempt::failed;
    // A drive that keeps cycling a lead-in in which a promised record never
    // turns up would otherwise hold the machine for ever: each new POINT
    // refills the no-progress budget.
    if (storedRecords >= kStoresPerAttempt) return Attempt::failed;
    budget = kNoProgressReads;
  }
}

bool scanToc() {
  uint16_t itemTarget = kInitialItemTarget;
  clearTable();
  for (uint8_t attemptsLeft = kScanAttempts; attemptsLeft > 0; --attemptsLeft) {
    switch (runAttempt(itemTarget)) {
      case Attempt::complete:
        return true;
      case Attempt::scanFailed:
        return false;
      case Attempt::failed:
        break;
    }
  }
  return false;
}

// Answers from the cache when it is valid, scanning first when it is not.
bool consultTable() {
  RequestState& r = requestState();
  r.tocUnread = 0;
  if (r.tocState == kTocValid) return true;
  if (!scanToc()) return false;
  r.tocState = kTocValid;
  return true;
}

}  // namespace

TocStatus checkTocState() {
  // Asked for its side effect: a disc change seen here allows a new scan.
  (void)pollDriveStatus();
  const RequestState& r = requestState();
  if (r.tocUnread == 0 && r.tocState == kTocInvalid) return TocStatus{kStatusGeneralFailure};
  return TocStatus{0};
}

DiskInfo getDiskInfo() {
  DiskInfo info = {};
  StatusPoll p = pollDriveStatus();
  if (!p.ok() || (p.status & drive::status::kNoDisc) || !consultTable()) {
    info.status = kStatusNotReady;
    return info;
  }
  info.firstTrack = entryPmin(kTocFirstTrackEntry);
  info.lastTrack = entryPmin(kTocLastTrackEntry);
  const uint8_t* leadOut = tocEntry(kTocLeadOutEntry);
  info.leadOut = bcdTimeToRedBook(leadOut[kQPmin], leadOut[kQPsec], leadOut[kQPframe]);
  return info;
}

TocStatus getTrackInfo(platform::FarPtr block) {
  StatusPoll p = pollDriveStatus();
  if (!p.ok() || (p.status & drive::status::kNoDisc)) return TocStatus{kStatusGeneralFailure};
  if (!consultTable()) return TocStatus{kStatusNotReady};
  uint8_t track = platform::peek8(platform::farAdd(block, offsetof(AudioTrackInfoBlock, track)));
  if (track < entryPmin(kTocFirstTrackEntry) || track > entryPmin(kTocLastTrackEntry)) {
    return TocStatus{kStatusGeneralFailure};
  }
  // A table completed on its disc type alone (CD-I) may lack a track's
  // record, and its A0h/A1h numbers need not be real track numbers: never
  // read outside the table, and never answer with a stale entry of the
  // previous disc.
  if (track < 1 || track > kLastTrackNumber || !isPresent(track + kTocTrackEntryBase)) {
    return TocStatus{kStatusGeneralFailure};
  }
  const uint8_t* e = tocEntry(track + kTocTrackEntryBase);
  platform::poke32(platform::farAdd(block, offsetof(AudioTrackInfoBlock, start)),
                   bcdTimeToRedBook(e[kQPmin], e[kQPsec], e[kQPframe]));
  platform::poke8(platform::farAdd(block, offsetof(AudioTrackInfoBlock, controlAdr)), e[kQControlAdr]);
  return TocStatus{0};
}

}  // namespace driver
