// A data CD made from an ISO 9660 image file: one Mode 1 data track whose
// user data is the file, 2048 bytes a sector, starting at 00:02:00; the
// lead-out follows the last sector. Sectors are read from the file when the
// drive asks for them; the raw form (sync, header, EDC, parity) is built on
// the fly. An image cut short (fewer sectors than its volume descriptor
// gives) opens with a notice saying so.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/disc/disc.h"
#include "sim/disc/disc_image.h"
#include "sim/disc/mapped_file.h"

namespace sim {

class IsoImage final : public Disc {
 public:
  static support::Result<OpenedDisc> open(const std::string& path);

  const std::vector<Track>& tracks() const override { return tracks_; }
  uint32_t leadOutFrame() const override { return lead_out_frame_; }
  SectorKind readSector(uint32_t frame, uint8_t* raw2352) const override;
  SectorKind readUserData(uint32_t frame, uint8_t* user2048) const override;
  const uint8_t* userDataView(uint32_t frame) const override;
  std::string description() const override;

  uint32_t sectorCount() const { return lead_out_frame_ - kProgramStartFrame; }

 private:
  IsoImage() = default;

  std::unique_ptr<MappedFile> file_;
  std::vector<Track> tracks_;
  uint32_t lead_out_frame_ = kProgramStartFrame;
};

}  // namespace sim
