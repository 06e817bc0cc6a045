// The Q sub-channel as the drive decodes it (IEC 60908), ten bytes as B0h
// answers them. In the program area: ADR 1 position frames of the head's
// position; now and then (1 frame in 10) an ADR 2 frame with the disc's
// catalogue number when it has one, and in a track with an ISRC one ADR 3
// frame in 10 carrying it. In the lead-in, after 70h: the table of
// contents, one POINT record per track and then A0h, A1h, A2h, each record
// three frames in a row, cycling. The frame delivered depends on virtual time
// (75 frames a second), so a host that polls faster sees repeats.
#include <algorithm>

#include "sim/devices/cd_drive.h"
#include "sim/disc/cd_sector.h"
#include "sim/pc/clock.h"

namespace sim {

namespace {
constexpr uint32_t kCatalogEvery = 10;
constexpr uint32_t kIsrcSlot = 4;  // of every kCatalogEvery frames
constexpr uint32_t kRepeatsPerRecord = 3;
constexpr uint32_t kLeadInFrames = 4 * kFramesPerMinute;  // the lead-in's own running time wraps here

// Past 99:59:74 the minute's two BCD digits wrap.
void putMsf(uint8_t* at, uint32_t frames) { cd::Msf::fromFrames(frames % kAddressableFrames).toBcd(at); }

uint64_t mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return x;
}
}  // namespace

uint64_t CdDrive::subcodeFrameIndex(uint64_t sinceNs) const {
  return (now() - sinceNs) * kFramesPerSecond / kNsPerSecond;
}

QFrame CdDrive::catalogFrame(uint8_t control, uint8_t aframe) const {
  QFrame q{};
  q[0] = static_cast<uint8_t>((control & 0xF0) | 0x02);
  const std::string digits = disc_->catalog();
  // 13 digits two to a byte, the fourteenth nibble zero.
  for (size_t i = 0; i < 14; ++i) {
    const uint8_t d = i < digits.size() ? static_cast<uint8_t>((digits[i] - '0') & 0x0F) : 0;
    q[1 + i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? d << 4 : d);
  }
  q[8] = 0;
  q[9] = aframe;
  return q;
}

QFrame CdDrive::isrcFrame(const Track& track, uint8_t aframe) const {
  // Country and owner (5 characters) in the 6-bit code of the Q channel,
  // packed into 30 bits; year and serial number (7 digits) in BCD nibbles.
  auto code6 = [](char c) -> uint32_t {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 0x11);
    return 0;
  };
  QFrame q{};
  q[0] = static_cast<uint8_t>((track.controlAdr & 0xF0) | 0x03);
  const std::string& isrc = track.isrc;
  uint32_t bits = 0;
  for (size_t i = 0; i < 5; ++i) bits = (bits << 6) | code6(i < isrc.size() ? isrc[i] : '0');
  bits <<= 2;
  for (int i = 0; i < 4; ++i) q[1 + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
  for (size_t i = 0; i < 8; ++i) {
    const size_t at = 5 + i;
    const uint8_t d = (i < 7 && at < isrc.size()) ? static_cast<uint8_t>((isrc[at] - '0') & 0x0F) : 0;
    q[5 + i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? d << 4 : d);
  }
  q[9] = aframe;
  return q;
}

QFrame CdDrive::positionFrame(uint32_t frame) const {
  QFrame q{};
  const std::vector<Track>& tracks = disc_->tracks();
  const uint32_t lead_out = disc_->leadOutFrame();
  if (tracks.empty()) return q;
  if (frame >= lead_out) {
    q[0] = static_cast<uint8_t>((tracks.back().controlAdr & 0xF0) | 0x01);
    q[1] = 0xAA;  // the lead-out's track number
    q[2] = 0x01;
    putMsf(&q[3], frame - lead_out);
  } else {
    const Track* track = disc_->trackAt(frame);
    if (!track) track = &tracks.front();
    const bool pregap = frame < track->index1Frame;
    q[0] = static_cast<uint8_t>((track->controlAdr & 0xF0) | 0x01);
    q[1] = toBcd(track->number);
    q[2] = pregap ? 0x00 : 0x01;
    // In a pregap the track time counts down to INDEX 01.
    putMsf(&q[3], pregap ? track->index1Frame - frame : frame - track->index1Frame);
  }
  q[6] = 0;
  putMsf(&q[7], frame);
  return q;
}

QFrame CdDrive::leadInFrame(uint64_t index) const {
  const std::vector<Track>& tracks = disc_->tracks();
  const uint8_t lead_in_aframe = toBcd(static_cast<uint32_t>(index % kFramesPerSecond));
  if (!disc_->catalog().empty() && index % kCatalogEvery == kCatalogEvery - 1) {
    return catalogFrame(tracks.empty() ? 0 : tracks.front().controlAdr, lead_in_aframe);
  }
  const uint64_t records = tracks.size() + 3;
  const uint64_t cycle = records * kRepeatsPerRecord;
  const uint64_t slot = faults_.scrambleLeadIn ? mix(index / 2) % cycle : index % cycle;
  const uint64_t record = slot / kRepeatsPerRecord;

  QFrame q{};
  q[1] = 0x00;  // TNO 0: the lead-in
  putMsf(&q[3], static_cast<uint32_t>(index % kLeadInFrames));
  q[6] = 0;
  if (record < tracks.size()) {
    const Track& t = tracks[record];
    q[0] = static_cast<uint8_t>((t.controlAdr & 0xF0) | 0x01);
    q[2] = toBcd(t.number);
    putMsf(&q[7], t.index1Frame);
  } else if (record == tracks.size()) {
    q[0] = static_cast<uint8_t>((tracks.front().controlAdr & 0xF0) | 0x01);
    q[2] = 0xA0;
    q[7] = toBcd(tracks.front().number);
    q[8] = disc_->discType();
  } else if (record == tracks.size() + 1) {
    q[0] = static_cast<uint8_t>((tracks.back().controlAdr & 0xF0) | 0x01);
    q[2] = 0xA1;
    q[7] = toBcd(tracks.back().number);
  } else {
    q[0] = static_cast<uint8_t>((tracks.back().controlAdr & 0xF0) | 0x01);
    q[2] = 0xA2;
    putMsf(&q[7], disc_->leadOutFrame());
  }
  return q;
}

QFrame CdDrive::currentQFrame() {
  sync();
  if (!disc_ || disc_->tracks().empty()) return {};
  if (mode_ == HeadMode::leadIn) return leadInFrame(subcodeFrameIndex(lead_in_start_ns_));
  const uint32_t frame = head_frame_;
  const uint64_t slot = subcodeFrameIndex(0) % kCatalogEvery;
  const Track* track = disc_->trackAt(frame);
  const uint8_t aframe = toBcd(frame % kFramesPerSecond);
  if (!disc_->catalog().empty() && slot == kCatalogEvery - 1) {
    return catalogFrame(track ? track->controlAdr : disc_->tracks().back().controlAdr, aframe);
  }
  if (track && !track->isrc.empty() && slot == kIsrcSlot) return isrcFrame(*track, aframe);
  return positionFrame(frame);
}

}  // namespace sim
