// A copy of another disc with every sector read ahead into memory, so that
// a reader pays nothing for making the sectors (a benchmark of the path
// behind the disc, not of the disc).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/disc/disc.h"

namespace sim {

class CachedDisc final : public Disc {
 public:
  explicit CachedDisc(const Disc& source);

  const std::vector<Track>& tracks() const override { return tracks_; }
  uint32_t leadOutFrame() const override { return lead_out_; }
  std::string catalog() const override { return catalog_; }
  uint8_t discType() const override { return disc_type_; }
  SectorKind readSector(uint32_t frame, uint8_t* raw2352) const override;
  SectorKind readUserData(uint32_t frame, uint8_t* user2048) const override;
  const uint8_t* userDataView(uint32_t frame) const override;
  const uint8_t* rawSectorView(uint32_t frame) const override;
  std::string description() const override { return "in memory: " + description_; }

 private:
  std::vector<Track> tracks_;
  uint32_t lead_out_;
  std::string catalog_;
  uint8_t disc_type_;
  std::string description_;
  std::vector<uint8_t> sectors_;  // kRawSectorBytes for each frame below the lead-out
  std::vector<SectorKind> kinds_;
};

}  // namespace sim
