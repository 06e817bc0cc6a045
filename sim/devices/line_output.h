// The drive's audio line output: the decoder's frame buffer, the output
// stage and the DAC behind the two jacks.
//
// Every frame of audio the head has passed whole goes into the buffer; the
// DAC takes one frame from it at the start of each 1/75 s of virtual time
// (a slot: 588 stereo samples at 44.1 kHz, slot 0 at virtual time 0), so a
// frame sounds in the slot after the one in which it was read and a slot in
// which no frame came is silence. Pause, stop, a seek or read, the end of a
// play and an open tray therefore silence the output from the first frame
// the head did not finish. The head passes frames at the DAC's own rate,
// so there is never more than one waiting.
//
// The output stage is the one C0h sets: each output takes one input channel
// (0 the disc's left, 1 its right; 2 and 3 carry nothing on a two-channel
// disc) at a level from 00h (silent) to 7Fh (the samples unchanged); in
// between the samples are scaled by level/127, rounded toward zero, and a
// level above 7Fh counts as 7Fh. Only outputs 0 (left) and 1 (right) have
// jacks; C0h's bytes for outputs 2 and 3 change nothing here.
#pragma once

#include <array>
#include <cstdint>

#include "sim/audio/audio_sink.h"
#include "sim/disc/disc.h"

namespace sim {

// C0h's six parameter bytes as the drive keeps them: in1 << 4 | in0,
// in3 << 4 | in2, then the levels of outputs 0 to 3.
using AudioChannelSettings = std::array<uint8_t, 6>;

// At power-on each output takes its own channel at full level.
constexpr AudioChannelSettings kPowerOnChannelSettings = {0x10, 0x32, 0x7F, 0x7F, 0x00, 0x00};

constexpr uint8_t kFullOutputLevel = 0x7F;

class LineOutput {
 public:
  // Null: nothing is plugged in, and frames cost nothing. Slots from now on
  // go to the sink.
  void connect(AudioSink* sink, uint64_t nowNs);
  bool connected() const { return sink_ != nullptr; }

  // The first slot that starts at or after a virtual time.
  static uint64_t slotAt(uint64_t ns);

  // The frame for a slot: 2352 bytes of 16-bit little-endian samples, left
  // then right, or null for a frame that sounds as silence (data, lead-out).
  // Slots before it that got no frame are written as silence first.
  void frame(uint64_t slot, const uint8_t* samples, const AudioChannelSettings& settings);
  // Every frame read up to nowNs has been given: the slots that have
  // started by then are final.
  void advanceTo(uint64_t nowNs);

 private:
  void writeSilenceUpTo(uint64_t slot);

  AudioSink* sink_ = nullptr;
  uint64_t next_slot_ = 0;  // the first slot not yet written
  std::array<int16_t, kSamplesPerFrame * kAudioChannels> out_{};
};

}  // namespace sim
