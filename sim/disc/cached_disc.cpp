#include "sim/disc/cached_disc.h"

#include <cstring>

#include "sim/disc/cd_sector.h"

namespace sim {

CachedDisc::CachedDisc(const Disc& source)
    : tracks_(source.tracks()),
      lead_out_(source.leadOutFrame()),
      catalog_(source.catalog()),
      disc_type_(source.discType()),
      description_(source.description()),
      sectors_(static_cast<size_t>(lead_out_) * kRawSectorBytes),
      kinds_(lead_out_) {
  for (uint32_t f = 0; f < lead_out_; ++f)
    kinds_[f] = source.readSector(f, sectors_.data() + static_cast<size_t>(f) * kRawSectorBytes);
}

SectorKind CachedDisc::readSector(uint32_t frame, uint8_t* raw2352) const {
  if (frame >= lead_out_) {
    std::memset(raw2352, 0, kRawSectorBytes);
    return SectorKind::leadOut;
  }
  std::memcpy(raw2352, sectors_.data() + static_cast<size_t>(frame) * kRawSectorBytes, kRawSectorBytes);
  return kinds_[frame];
}

SectorKind CachedDisc::readUserData(uint32_t frame, uint8_t* user2048) const {
  if (frame >= lead_out_ || kinds_[frame] == SectorKind::audio) return Disc::readUserData(frame, user2048);
  std::memcpy(user2048, sectors_.data() + static_cast<size_t>(frame) * kRawSectorBytes + kMode1UserOffset,
              kCookedSectorBytes);
  return kinds_[frame];
}

const uint8_t* CachedDisc::rawSectorView(uint32_t frame) const {
  if (frame >= lead_out_ || kinds_[frame] != SectorKind::mode1) return nullptr;
  return sectors_.data() + static_cast<size_t>(frame) * kRawSectorBytes;
}

const uint8_t* CachedDisc::userDataView(uint32_t frame) const {
  const uint8_t* raw = rawSectorView(frame);
  return raw ? raw + kMode1UserOffset : nullptr;
}

}  // namespace sim
