#include "sim/disc/iso_image.h"

#include <cstring>

#include "sim/disc/cd_sector.h"

namespace sim {

namespace {

// ECMA-119 8.4: the primary volume descriptor at sector 16, its volume space
// size (both-byte order, the little-endian half first) at byte 80.
constexpr uint64_t kPrimaryDescriptorOffset = 16 * kCookedSectorBytes;
constexpr uint32_t kVolumeSpaceSizeOffset = 80;

// Said when the image holds fewer sectors than its volume descriptor gives:
// an image cut short, whose reads past its end fail.
std::string cutShortNotice(const std::string& path, const MappedFile& file, uint64_t sectors) {
  uint8_t pvd[kVolumeSpaceSizeOffset + 4];
  if (!file.read(kPrimaryDescriptorOffset, pvd, sizeof pvd)) return "";
  if (pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return "";
  const uint8_t* v = pvd + kVolumeSpaceSizeOffset;
  const uint32_t claimed = v[0] | v[1] << 8 | v[2] << 16 | static_cast<uint32_t>(v[3]) << 24;
  if (claimed <= sectors) return "";
  return path + " is cut short: its volume descriptor gives " + std::to_string(claimed) + " sectors and the file holds " +
         std::to_string(sectors) + ", so reads from sector " + std::to_string(sectors) + " on fail";
}

}  // namespace

support::Result<OpenedDisc> IsoImage::open(const std::string& path) {
  support::Result<std::unique_ptr<MappedFile>> opened = MappedFile::open(path);
  if (!opened.ok()) return opened.failure();
  std::unique_ptr<MappedFile> file = std::move(opened).value();
  if (file->sizeBytes() == 0) return support::failure(path + " is empty");
  // A trailing partial sector reads as if padded with zeros.
  uint64_t sectors = (file->sizeBytes() + kCookedSectorBytes - 1) / kCookedSectorBytes;
  if (sectors > kAddressableFrames - kProgramStartFrame)
    return support::failure(path + " holds " + std::to_string(sectors) + " sectors, more than a disc of 100 minutes");
  OpenedDisc result;
  result.notice = cutShortNotice(path, *file, sectors);
  std::unique_ptr<IsoImage> disc(new IsoImage);
  disc->file_ = std::move(file);
  disc->lead_out_frame_ = kProgramStartFrame + static_cast<uint32_t>(sectors);
  Track track;
  track.number = 1;
  track.controlAdr = 0x41;
  track.index0Frame = kProgramStartFrame;
  track.index1Frame = kProgramStartFrame;
  disc->tracks_.push_back(track);
  result.disc = std::move(disc);
  return result;
}

SectorKind IsoImage::readUserData(uint32_t frame, uint8_t* user2048) const {
  if (frame < kProgramStartFrame || frame >= lead_out_frame_) {
    std::memset(user2048, 0, kCookedSectorBytes);
    return frame < kProgramStartFrame ? SectorKind::pregap : SectorKind::leadOut;
  }
  uint64_t offset = static_cast<uint64_t>(frame - kProgramStartFrame) * kCookedSectorBytes;
  if (!file_->read(offset, user2048, kCookedSectorBytes)) std::memset(user2048, 0, kCookedSectorBytes);
  return SectorKind::mode1;
}

const uint8_t* IsoImage::userDataView(uint32_t frame) const {
  if (frame < kProgramStartFrame || frame >= lead_out_frame_) return nullptr;
  return file_->view(static_cast<uint64_t>(frame - kProgramStartFrame) * kCookedSectorBytes, kCookedSectorBytes);
}

SectorKind IsoImage::readSector(uint32_t frame, uint8_t* raw2352) const {
  uint8_t user[kCookedSectorBytes];
  SectorKind kind = readUserData(frame, user);
  // Pregap and lead-out of a data disc are Mode 1 sectors of zeros too.
  encodeMode1Sector(frame, user, raw2352);
  return kind;
}

std::string IsoImage::description() const {
  return "ISO 9660 image " + file_->path() + ", " + std::to_string(sectorCount()) + " sectors";
}

}  // namespace sim
