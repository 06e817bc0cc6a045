// A disc made from a CUE sheet and its BIN files, laid out as a drive would
// find it: track 1 from 00:02:00, each file's data following the last, the
// PREGAP and POSTGAP silences of the sheet inserted between, and the lead-out
// after the last track. Tracks stored as MODE1/2048 get their sync, header,
// EDC and parity built when a raw sector is read. The files are read on
// demand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/disc/cue_sheet.h"
#include "sim/disc/disc.h"
#include "sim/disc/disc_image.h"
#include "sim/disc/mapped_file.h"

namespace sim {

class CueImage final : public Disc {
 public:
  // BIN names are taken relative to the sheet's folder.
  static support::Result<OpenedDisc> open(const std::string& cuePath);
  static support::Result<OpenedDisc> fromText(const std::string& text, const std::string& folder, const std::string& name);

  const std::vector<Track>& tracks() const override { return tracks_; }
  uint32_t leadOutFrame() const override { return lead_out_frame_; }
  std::string catalog() const override { return catalog_; }
  SectorKind readSector(uint32_t frame, uint8_t* raw2352) const override;
  SectorKind readUserData(uint32_t frame, uint8_t* user2048) const override;
  const uint8_t* userDataView(uint32_t frame) const override;
  const uint8_t* rawSectorView(uint32_t frame) const override;
  std::string description() const override { return description_; }

 private:
  // A run of frames with one source: a stretch of one file, or silence.
  struct Segment {
    uint32_t firstFrame = 0;
    uint32_t frames = 0;
    int file = -1;  // index into files_, -1 for generated silence
    uint64_t byteOffset = 0;
    CueTrackMode mode = CueTrackMode::mode1Raw;
    size_t track = 0;  // index into tracks_
  };
  CueImage() = default;
  const Segment* segmentAt(uint32_t frame) const;
  SectorKind kindAt(const Segment& s, uint32_t frame) const;

  std::vector<std::unique_ptr<MappedFile>> files_;
  std::vector<Segment> segments_;
  std::vector<Track> tracks_;
  uint32_t lead_out_frame_ = kProgramStartFrame;
  std::string catalog_;
  std::string description_;
};

}  // namespace sim
