// Where sound goes: a stream of 16-bit stereo samples at the CD's rate,
// 44,100 a second, left sample first, each call continuing the last. The
// samples stand for consecutive stretches of virtual time, silence included,
// so a listener can be a file that keeps every sample or a sound device that
// plays them as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/result.h"

namespace sim {

constexpr uint32_t kAudioSampleRateHz = 44'100;
constexpr uint32_t kAudioChannels = 2;

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // `frames` stereo sample pairs, interleaved left, right.
  virtual void write(const int16_t* samples, size_t frames) = 0;
  // Everything written so far is to be kept (a file's headers completed, a
  // device drained). Fails with why that failed, or why an earlier write
  // did.
  virtual support::Result<void> finish() = 0;
};

}  // namespace sim
