// Head movement and audio play: seek times that grow with the distance the
// sled travels, spin-up of a stopped spindle, and a play that runs at the
// audio rate of 75 frames a second whatever the data speed, ending by itself
// at its end address, its frames going to the line output as they pass.
#include <algorithm>

#include "sim/devices/cd_drive.h"
#include "sim/pc/clock.h"

namespace sim {

namespace {
// About 74 minutes of program area: the sled's full stroke.
constexpr uint32_t kFullStrokeFrames = 74 * kFramesPerMinute;
}  // namespace

uint64_t CdDrive::seekTimeNs(uint32_t from, uint32_t to) const {
  if (timing_.instant || from == to) return 0;
  const uint64_t distance = from > to ? from - to : to - from;
  return timing_.seekBaseNs + timing_.seekFullStrokeNs * std::min<uint64_t>(distance, kFullStrokeFrames) /
                                  kFullStrokeFrames;
}

uint64_t CdDrive::spindleAtSpeedNs() {
  const uint64_t t = now();
  // A spindle left idle for a few minutes has gone to standby and must come
  // up to speed before the sled or the subcode reader can find anything.
  const bool standby = mode_ == HeadMode::idle && t >= idle_since_ns_ + timing_.standbyAfterNs;
  if (!motor_on_ || standby) {
    motor_on_ = true;
    spun_up_ns_ = t + (timing_.instant ? 0 : timing_.spinUpNs);
    idle_since_ns_ = spun_up_ns_;
  }
  return std::max(t, spun_up_ns_);
}

uint64_t CdDrive::moveHead(uint32_t target, AfterSeek after) {
  seek_start_ns_ = spindleAtSpeedNs();
  seek_end_ns_ = seek_start_ns_ + seekTimeNs(head_frame_, target);
  head_frame_ = target;
  mode_ = HeadMode::seeking;
  after_seek_ = after;
  sync();
  return seek_end_ns_;
}

void CdDrive::playPositionUpdate(uint64_t t) {
  // A resumed play may start a little after the command that resumed it.
  const uint64_t frames = t > play_start_ns_ ? (t - play_start_ns_) * kFramesPerSecond / kNsPerSecond : 0;
  if (play_start_frame_ + frames >= play_end_frame_) {
    passFramesToLineOutput(play_end_frame_);
    head_frame_ = play_end_frame_;
    mode_ = HeadMode::idle;
    idle_since_ns_ = play_start_ns_ + (play_end_frame_ - play_start_frame_) * kNsPerSecond / kFramesPerSecond;
    return;
  }
  passFramesToLineOutput(play_start_frame_ + static_cast<uint32_t>(frames));
  head_frame_ = play_start_frame_ + static_cast<uint32_t>(frames);
}

void CdDrive::connectLineOutput(AudioSink* sink) {
  sync();
  line_out_.connect(sink, now());
}

// The frames from the head up to to_frame have passed whole while playing:
// frame k of the play passes (k + 1) / 75 s after it started, and sounds in
// the slot that follows.
void CdDrive::passFramesToLineOutput(uint32_t to_frame) {
  if (!line_out_.connected()) return;
  const uint64_t first_slot = LineOutput::slotAt(play_start_ns_);
  for (uint32_t f = head_frame_; f < to_frame; ++f) {
    const uint64_t slot = first_slot + (f - play_start_frame_) + 1;
    // Data sectors and the lead-out are muted: only audio tracks sound.
    const Track* track = disc_ ? disc_->trackAt(f) : nullptr;
    if (!track || !track->audio()) {
      line_out_.frame(slot, nullptr, audio_channels_);
      continue;
    }
    disc_->readSector(f, line_frame_.data());
    line_out_.frame(slot, line_frame_.data(), audio_channels_);
  }
}

DriveError CdDrive::startPlay(uint32_t start, uint32_t end, uint64_t& readyNs) {
  if (!mediumReady()) return DriveError::noDisc;
  const uint32_t lead_out = disc_->leadOutFrame();
  if (start >= lead_out) return DriveError::beyondDisc;
  // As SCSI-2 drives do, a play may not start inside a data track.
  const Track* track = disc_->trackAt(start);
  if (track && !track->audio()) return DriveError::notDataSector;
  if (end < start) return DriveError::invalidRequest;
  end = std::min(end, lead_out);  // the drive stops at the lead-out
  endHeadActivity();
  if (end == start) return DriveError::none;  // nothing to play: not an error
  data_mode_ = false;
  play_end_frame_ = end;
  // The completion code comes once the head has found the start.
  readyNs = moveHead(start, faults_.playDoesNotStart ? AfterSeek::idle : AfterSeek::play);
  return DriveError::none;
}

DriveError CdDrive::playTracks(uint8_t firstBcd, uint8_t lastBcd, uint64_t& readyNs) {
  if (!mediumReady()) return DriveError::noDisc;
  const int first = cd::fromBcd(firstBcd);
  int last = cd::fromBcd(lastBcd);
  const std::vector<Track>& tracks = disc_->tracks();
  if (tracks.empty()) return DriveError::noSuchTrack;
  if (last < first) return DriveError::invalidRequest;
  auto find = [&](int number) {
    return std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.number == number; });
  };
  auto from = find(first);
  if (from == tracks.end()) return DriveError::noSuchTrack;
  last = std::min(last, static_cast<int>(tracks.back().number));
  auto to = find(last);
  if (to == tracks.end()) return DriveError::noSuchTrack;
  // From the first track's INDEX 01 to where the track after the last one
  // begins (its pregap), or the lead-out.
  const uint32_t end = (to + 1 == tracks.end()) ? disc_->leadOutFrame() : (to + 1)->index0Frame;
  return startPlay(from->index1Frame, end, readyNs);
}

}  // namespace sim
