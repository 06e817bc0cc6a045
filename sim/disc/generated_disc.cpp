#include "sim/disc/generated_disc.h"

#include <cmath>
#include <cstring>

#include "sim/disc/cd_sector.h"

namespace sim {

namespace {
constexpr double kSampleRate = 44100.0;
constexpr double kToneAmplitude = 4096.0;
}  // namespace

GeneratedDisc::GeneratedDisc(DiscLayout layout) : catalog_(std::move(layout.catalog)), disc_type_(layout.discType) {
  uint32_t at = 0;
  uint8_t number = layout.firstTrack;
  for (size_t i = 0; i < layout.tracks.size(); ++i) {
    const TrackLayout& l = layout.tracks[i];
    Track t;
    t.number = number++;
    t.controlAdr = l.audio ? 0x01 : 0x41;
    const uint32_t pregap = i == 0 ? kProgramStartFrame : l.pregapFrames;
    t.index0Frame = at;
    t.index1Frame = at + pregap;
    t.isrc = l.isrc;
    tracks_.push_back(t);
    tone_hz_.push_back(l.toneHz > 0 ? l.toneHz : 220.0 * t.number);
    at = t.index1Frame + l.lengthFrames;
  }
  lead_out_ = at;
}

std::shared_ptr<GeneratedDisc> GeneratedDisc::dataDisc(uint32_t sectors) {
  DiscLayout layout;
  layout.tracks.push_back(TrackLayout{false, sectors, 0, {}});
  return std::make_shared<GeneratedDisc>(std::move(layout));
}

std::shared_ptr<GeneratedDisc> GeneratedDisc::audioDisc(int tracks, uint32_t framesEach, std::string catalog) {
  DiscLayout layout;
  for (int i = 0; i < tracks; ++i) layout.tracks.push_back(TrackLayout{true, framesEach, 0, {}});
  layout.catalog = std::move(catalog);
  return std::make_shared<GeneratedDisc>(std::move(layout));
}

std::shared_ptr<GeneratedDisc> GeneratedDisc::mixedDisc(uint32_t dataSectors, int audioTracks, uint32_t framesEach) {
  DiscLayout layout;
  layout.tracks.push_back(TrackLayout{false, dataSectors, 0, {}});
  for (int i = 0; i < audioTracks; ++i) layout.tracks.push_back(TrackLayout{true, framesEach, 150, {}});
  return std::make_shared<GeneratedDisc>(std::move(layout));
}

uint8_t GeneratedDisc::userByte(uint32_t frame, uint32_t offset) {
  if (offset < 4) return static_cast<uint8_t>(frame >> (8 * offset));
  return static_cast<uint8_t>(frame * 7 + offset * 13 + (offset >> 8));
}

void GeneratedDisc::userBytes(uint32_t frame, uint8_t* out2048) {
  // userByte for every offset, as one loop the compiler can vectorise.
  const auto base = static_cast<uint8_t>(frame * 7);
  for (uint32_t i = 0; i < kCookedSectorBytes; ++i) out2048[i] = static_cast<uint8_t>(base + i * 13 + (i >> 8));
  for (uint32_t i = 0; i < 4; ++i) out2048[i] = static_cast<uint8_t>(frame >> (8 * i));
}

SectorKind GeneratedDisc::readSector(uint32_t frame, uint8_t* raw2352) const {
  if (frame >= lead_out_) {
    std::memset(raw2352, 0, kRawSectorBytes);
    return SectorKind::leadOut;
  }
  const Track* track = trackAt(frame);
  if (!track) track = &tracks_.front();
  const bool pregap = frame < track->index1Frame;
  if (!track->audio()) {
    uint8_t user[kCookedSectorBytes];
    if (pregap) {
      std::memset(user, 0, sizeof user);
    } else {
      userBytes(frame, user);
    }
    encodeMode1Sector(frame, user, raw2352);
    return pregap ? SectorKind::pregap : SectorKind::mode1;
  }
  if (pregap) {
    std::memset(raw2352, 0, kRawSectorBytes);
    return SectorKind::pregap;
  }
  // A quiet tone whose pitch tells the tracks apart, both channels.
  const uint64_t first = static_cast<uint64_t>(frame - track->index1Frame) * kSamplesPerFrame;
  for (uint32_t i = 0; i < kSamplesPerFrame; ++i) {
    const auto u = static_cast<uint16_t>(toneSample(static_cast<size_t>(track - tracks_.data()), first + i));
    for (int ch = 0; ch < 2; ++ch) {
      raw2352[4 * i + 2 * ch] = static_cast<uint8_t>(u);
      raw2352[4 * i + 2 * ch + 1] = static_cast<uint8_t>(u >> 8);
    }
  }
  return SectorKind::audio;
}

int16_t GeneratedDisc::toneSample(size_t track_index, uint64_t sample) const {
  const double hz = tone_hz_.at(track_index);
  const double t = static_cast<double>(sample) / kSampleRate;
  return static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(2.0 * M_PI * hz * t)));
}

SectorKind GeneratedDisc::readUserData(uint32_t frame, uint8_t* user2048) const {
  const Track* track = frame < lead_out_ ? trackAt(frame) : nullptr;
  if (!track || track->audio()) return Disc::readUserData(frame, user2048);
  if (frame < track->index1Frame) {
    std::memset(user2048, 0, kCookedSectorBytes);
    return SectorKind::pregap;
  }
  userBytes(frame, user2048);
  return SectorKind::mode1;
}

std::string GeneratedDisc::description() const {
  return "generated disc, " + std::to_string(tracks_.size()) + " track(s), lead-out at frame " +
         std::to_string(lead_out_);
}

}  // namespace sim
