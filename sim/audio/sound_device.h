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
  // `program` names the stream in the sound server's lists. Fails, in the
  // sound server's words, when there is no sound device to play on.
  static support::Result<std::unique_ptr<SoundDevice>> open(const std::string& program);
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  ~SoundDevice() override;

  void write(const int16_t* samples, size_t frames) override;
  support::Result<void> finish() override;  // plays out what is queued

  struct Library;

 private:
  static const Library& library();
  explicit SoundDevice(pa_simple* stream) : stream_(stream) {}
  pa_simple* stream_;
  bool drained_ = false;
  std::string error_;
};

}  // namespace sim
