#include "sim/audio/sound_device.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include "support/shared_library.h"

namespace sim {

// The sound server's client library, loaded when a program first asks for
// the sound device: it brings some thirty libraries of its own, whose
// loading would otherwise cost every run at start-up.
struct SoundDevice::Library {
  decltype(&::pa_simple_new) simpleNew = nullptr;
  decltype(&::pa_simple_write) simpleWrite = nullptr;
  decltype(&::pa_simple_drain) simpleDrain = nullptr;
  decltype(&::pa_simple_free) simpleFree = nullptr;
  decltype(&::pa_strerror) strError = nullptr;
  std::string error;  // why it could not be loaded
};

namespace {

SoundDevice::Library loadLibrary() {
  SoundDevice::Library l;
  const support::Result<support::SharedLibrary> library = support::SharedLibrary::open("libpulse-simple.so.0");
  if (!library.ok()) {
    l.error = library.error();
    return l;
  }
  // Looked up in this order; the first one missing is the error.
  for (const support::Result<void>& bound :
       {library->bind("pa_simple_new", l.simpleNew), library->bind("pa_simple_write", l.simpleWrite),
        library->bind("pa_simple_drain", l.simpleDrain), library->bind("pa_simple_free", l.simpleFree),
        library->bind("pa_strerror", l.strError)}) {
    if (!bound.ok()) return SoundDevice::Library{nullptr, nullptr, nullptr, nullptr, nullptr, bound.error()};
  }
  return l;
}

}  // namespace

const SoundDevice::Library& SoundDevice::library() {
  static const Library l = loadLibrary();
  return l;
}

support::Result<std::unique_ptr<SoundDevice>> SoundDevice::open(const std::string& program) {
  const Library& pa = library();
  if (!pa.error.empty()) return support::failure(pa.error);
  pa_sample_spec format = {};
  format.format = PA_SAMPLE_S16NE;
  format.rate = kAudioSampleRateHz;
  format.channels = kAudioChannels;
  int error = 0;
  pa_simple* stream = pa.simpleNew(nullptr, program.c_str(), PA_STREAM_PLAYBACK, nullptr, "CD-ROM drive line output",
                                   &format, nullptr, nullptr, &error);
  if (!stream) return support::failure(pa.strError(error));
  return std::unique_ptr<SoundDevice>(new SoundDevice(stream));
}

SoundDevice::~SoundDevice() {
  (void)finish();
  if (stream_) library().simpleFree(stream_);
}

void SoundDevice::write(const int16_t* samples, size_t frames) {
  if (!stream_ || !error_.empty()) return;
  int error = 0;
  if (library().simpleWrite(stream_, samples, frames * kAudioChannels * sizeof(int16_t), &error) < 0)
    error_ = std::string("the sound device stopped playing: ") + library().strError(error);
}

support::Result<void> SoundDevice::finish() {
  if (stream_ && error_.empty() && !drained_) {
    drained_ = true;
    int error = 0;
    if (library().simpleDrain(stream_, &error) < 0)
      error_ = std::string("the sound device stopped playing: ") + library().strError(error);
  }
  if (!error_.empty()) return support::failure(error_);
  return {};
}

}  // namespace sim
