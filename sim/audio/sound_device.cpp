#include "sim/audio/sound_device.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace sim {

SoundDevice::Opened SoundDevice::open(const std::string& program) {
  pa_sample_spec format = {};
  format.format = PA_SAMPLE_S16NE;
  format.rate = kAudioSampleRateHz;
  format.channels = kAudioChannels;
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, program.c_str(), PA_STREAM_PLAYBACK, nullptr, "CD-ROM drive line output",
                                    &format, nullptr, nullptr, &error);
  if (!stream) return {nullptr, pa_strerror(error)};
  return {std::unique_ptr<SoundDevice>(new SoundDevice(stream)), {}};
}

SoundDevice::~SoundDevice() {
  (void)finish();
  if (stream_) pa_simple_free(stream_);
}

void SoundDevice::write(const int16_t* samples, size_t frames) {
  if (!stream_ || !error_.empty()) return;
  int error = 0;
  if (pa_simple_write(stream_, samples, frames * kAudioChannels * sizeof(int16_t), &error) < 0)
    error_ = std::string("the sound device stopped playing: ") + pa_strerror(error);
}

std::string SoundDevice::finish() {
  if (stream_ && error_.empty() && !drained_) {
    drained_ = true;
    int error = 0;
    if (pa_simple_drain(stream_, &error) < 0) error_ = std::string("the sound device stopped playing: ") + pa_strerror(error);
  }
  return error_;
}

}  // namespace sim
