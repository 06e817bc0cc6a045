// The computer's own sound device, through the PulseAudio server's simple
// playback API (which PipeWire's pulse server also answers). The samples
// are played as they come; the server takes a few hundred milliseconds
// ahead and then makes each write wait, so whatever feeds it is held to
// real time.
#pragma once

#include <memory>
#include <string>

#include "sim/audio/audio_sink.h"

struct pa_simple;

namespace sim {

class SoundDevice final : public AudioSink {
 public:
  struct Opened;
  // `program` names the stream in the sound server's lists.
  static Opened open(const std::string& program);
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  ~SoundDevice() override;

  void write(const int16_t* samples, size_t frames) override;
  std::string finish() override;  // plays out what is queued

  struct Library;

 private:
  static const Library& library();
  explicit SoundDevice(pa_simple* stream) : stream_(stream) {}
  pa_simple* stream_;
  bool drained_ = false;
  std::string error_;
};

struct SoundDevice::Opened {
  std::unique_ptr<SoundDevice> device;  // null when there is no sound device to play on
  std::string error;                    // then why, in the sound server's words
};

}  // namespace sim
