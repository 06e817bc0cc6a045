// The data phase of 61h (cooked: the 2048 user bytes of each Mode 1 sector)
// and 62h (raw: the 2340 bytes after the sync field). After the parameter
// acknowledgement the head seeks; then the sectors pass under it at 75 (single
// speed) or 150 (double speed) a second. Each one is offered whole to the host
// (status bit 1 low) until every byte has been taken, by programmed I/O or by
// DMA; the next is ready no earlier than its time. A sector that cannot be
// delivered is replaced by one status byte and ends the read.
#include <algorithm>
#include <cstring>

#include "sim/devices/cd_drive.h"
#include "sim/disc/cd_sector.h"
#include "sim/pc/clock.h"

namespace sim {

uint64_t CdDrive::sectorPeriodNs() const {
  if (timing_.instant) return 0;
  return kNsPerSecond / (double_speed_ ? 2 * kFramesPerSecond : kFramesPerSecond);
}

void CdDrive::startRead(uint32_t frame, uint32_t count, bool raw) {
  endHeadActivity();
  data_mode_ = true;
  read_raw_ = raw;
  read_next_frame_ = frame;
  read_remaining_ = count;
  read_delivered_ = 0;
  if (!mediumReady()) {
    // Nothing to seek on: the status byte comes at once.
    read_remaining_ = 0;
    error_ = DriveError::noDisc;
    send(static_cast<uint8_t>(DriveError::notReady), lastQueuedNs() + timing_.commandNs);
    return;
  }
  moveHead(frame, AfterSeek::read);
}

void CdDrive::advanceRead() {
  if (sector_left_ > 0) return;  // the host is still taking the last one
  if (read_stalled_ || read_remaining_ == 0) return;
  if (now() < next_sector_ns_) return;
  loadSector();
}

void CdDrive::loadSector() {
  if (faults_.stopAfterSectors && read_delivered_ >= *faults_.stopAfterSectors) {
    read_stalled_ = true;
    return;
  }
  const uint32_t frame = read_next_frame_;
  DriveError status = DriveError::none;
  DriveError pending = DriveError::none;
  if (!mediumReady()) {
    status = DriveError::notReady;
    pending = DriveError::noDisc;
  } else if (frame >= disc_->leadOutFrame()) {
    status = pending = DriveError::beyondDisc;
  } else {
    // A cooked read needs only the user bytes; the image can skip building
    // the EDC and parity for them. Where the image holds the bytes as they
    // are read, the host takes them from there.
    SectorKind kind = SectorKind::mode1;
    const uint8_t* view = read_raw_ ? disc_->rawSectorView(frame) : disc_->userDataView(frame);
    if (view) {
      sector_next_ = read_raw_ ? view + kSyncBytes : view;
    } else {
      kind = read_raw_ ? disc_->readSector(frame, sector_.data())
                       : disc_->readUserData(frame, sector_.data() + kMode1UserOffset);
      sector_next_ = sector_.data() + (read_raw_ ? kSyncBytes : kMode1UserOffset);
    }
    const Track* track = disc_->trackAt(frame);
    if (kind == SectorKind::leadOut) {
      status = pending = DriveError::beyondDisc;
    } else if (kind == SectorKind::audio || (track && track->audio())) {
      status = pending = DriveError::notDataSector;
    } else if (faults_.unreadableFrame == frame) {
      status = pending = DriveError::uncorrectable;
    }
  }
  // An injected 00h would say "no error": it never hides a real one.
  if (faults_.statusInPlaceOfSector.value_or(0) != 0 && read_delivered_ == faults_.statusAfterSectors) {
    status = pending = static_cast<DriveError>(*faults_.statusInPlaceOfSector);
  }
  if (status != DriveError::none) {
    error_ = pending;
    send(static_cast<uint8_t>(status), next_sector_ns_);
    read_remaining_ = 0;
    mode_ = HeadMode::idle;
    idle_since_ns_ = next_sector_ns_;
    return;
  }
  sector_left_ = read_raw_ ? kRawSectorBytes - kSyncBytes : kCookedSectorBytes;
}

void CdDrive::sectorTaken() {
  sector_left_ = 0;
  ++read_delivered_;
  --read_remaining_;
  ++read_next_frame_;
  head_frame_ = read_next_frame_;
  // The drive kept reading into its buffer while the host was slow, so a
  // late host finds the next sector waiting.
  next_sector_ns_ = std::max(next_sector_ns_ + sectorPeriodNs(), now());
  if (read_remaining_ == 0) {
    mode_ = HeadMode::idle;
    idle_since_ns_ = now();
  }
}

bool CdDrive::sectorDataReady() {
  sync();
  return sector_left_ > 0;
}

uint8_t CdDrive::readSectorByte() {
  if (!sectorDataReady()) return 0xFF;
  const uint8_t v = *sector_next_++;
  if (--sector_left_ == 0) sectorTaken();
  return v;
}

uint16_t CdDrive::readSectorWord() {
  const uint8_t low = readSectorByte();
  const uint8_t high = readSectorByte();
  return static_cast<uint16_t>(low | (high << 8));
}

uint32_t CdDrive::readSectorBlock(uint8_t* dst, uint32_t count) {
  if (!sectorDataReady()) return 0;
  const uint32_t n = std::min(count, sector_left_);
  std::memcpy(dst, sector_next_, n);
  sector_next_ += n;
  sector_left_ -= n;
  if (sector_left_ == 0) sectorTaken();
  return n;
}

}  // namespace sim
