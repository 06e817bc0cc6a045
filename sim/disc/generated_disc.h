// A disc built in code from a track layout, for tests and benchmarks: data
// tracks whose user bytes are a function of the sector's address (so a test
// can check what it read), audio tracks holding a quiet sine tone, pregaps,
// a catalogue number and ISRCs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/disc/disc.h"

namespace sim {

struct TrackLayout {
  bool audio = false;
  uint32_t lengthFrames = 0;   // from INDEX 01 to the next track (or the lead-out)
  uint32_t pregapFrames = 0;   // INDEX 00 before it; track 1 always has the 2-second one
  std::string isrc;
  double toneHz = 0;           // an audio track's pitch; 0: 220 Hz times the track number
};

struct DiscLayout {
  std::vector<TrackLayout> tracks;
  uint8_t firstTrack = 1;
  std::string catalog;          // 13 digits or empty
  uint8_t discType = 0x00;
};

class GeneratedDisc final : public Disc {
 public:
  explicit GeneratedDisc(DiscLayout layout);

  // One data track of so many sectors.
  static std::shared_ptr<GeneratedDisc> dataDisc(uint32_t sectors);
  // So many audio tracks of the given length each (a CD-DA disc).
  static std::shared_ptr<GeneratedDisc> audioDisc(int tracks, uint32_t framesEach, std::string catalog = {});
  // A data track followed by audio tracks, each audio track with a
  // 2-second pregap.
  static std::shared_ptr<GeneratedDisc> mixedDisc(uint32_t dataSectors, int audioTracks, uint32_t framesEach);

  // The user byte at an offset (0-2047) of the data sector at an absolute
  // frame: bytes 0-3 hold the frame number (little-endian), the rest a
  // pattern of frame and offset.
  static uint8_t userByte(uint32_t frame, uint32_t offset);
  static void userBytes(uint32_t frame, uint8_t* out2048);

  // The sample both channels of an audio track (by its place in tracks())
  // hold, counted from the track's INDEX 01: a sine of amplitude 4096 at the
  // track's pitch, starting at 0.
  int16_t toneSample(size_t track_index, uint64_t sample) const;

  const std::vector<Track>& tracks() const override { return tracks_; }
  uint32_t leadOutFrame() const override { return lead_out_; }
  std::string catalog() const override { return catalog_; }
  uint8_t discType() const override { return disc_type_; }
  SectorKind readSector(uint32_t frame, uint8_t* raw2352) const override;
  SectorKind readUserData(uint32_t frame, uint8_t* user2048) const override;
  std::string description() const override;

 private:
  std::vector<Track> tracks_;
  std::vector<double> tone_hz_;  // per track, as tracks_
  uint32_t lead_out_ = kProgramStartFrame;
  std::string catalog_;
  uint8_t disc_type_ = 0;
};

}  // namespace sim
