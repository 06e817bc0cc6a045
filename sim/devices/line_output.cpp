#include "sim/devices/line_output.h"

#include <algorithm>

#include "sim/pc/clock.h"

namespace sim {

namespace {

int16_t scaled(int16_t sample, uint8_t level) {
  if (level >= kFullOutputLevel) return sample;
  return static_cast<int16_t>(sample * level / kFullOutputLevel);
}

int16_t inputSample(const uint8_t* samples, uint32_t pair, uint8_t input) {
  if (input > 1) return 0;  // no third or fourth channel on the disc
  const uint8_t* at = samples + 4 * pair + 2 * input;
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
}

}  // namespace

void LineOutput::connect(AudioSink* sink, uint64_t nowNs) {
  sink_ = sink;
  next_slot_ = slotAt(nowNs);
}

uint64_t LineOutput::slotAt(uint64_t ns) {
  // Slot s starts at s / 75 s: exact in whole nanoseconds times 75.
  const uint64_t scaledNs = ns * kFramesPerSecond;
  return (scaledNs + kNsPerSecond - 1) / kNsPerSecond;
}

void LineOutput::writeSilenceUpTo(uint64_t slot) {
  if (next_slot_ >= slot) return;
  out_.fill(0);
  for (; next_slot_ < slot; ++next_slot_) sink_->write(out_.data(), kSamplesPerFrame);
}

void LineOutput::frame(uint64_t slot, const uint8_t* samples, const AudioChannelSettings& settings) {
  if (!sink_) return;
  writeSilenceUpTo(slot);
  // A slot already written (a frame cannot come twice in one) keeps what it had.
  if (slot < next_slot_) return;
  if (!samples) {
    writeSilenceUpTo(slot + 1);
    return;
  }
  const uint8_t input[2] = {static_cast<uint8_t>(settings[0] & 0x0F), static_cast<uint8_t>(settings[0] >> 4)};
  const uint8_t level[2] = {settings[2], settings[3]};
  for (uint32_t i = 0; i < kSamplesPerFrame; ++i) {
    for (uint32_t out = 0; out < kAudioChannels; ++out)
      out_[kAudioChannels * i + out] = scaled(inputSample(samples, i, input[out]), level[out]);
  }
  sink_->write(out_.data(), kSamplesPerFrame);
  next_slot_ = slot + 1;
}

void LineOutput::advanceTo(uint64_t nowNs) {
  if (!sink_) return;
  // The slots that started at or before now: slot s starts at s/75 s.
  writeSilenceUpTo(nowNs * kFramesPerSecond / kNsPerSecond + 1);
}

}  // namespace sim
