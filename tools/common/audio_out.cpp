#include "tools/common/audio_out.h"

#include "sim/audio/sound_device.h"
#include "sim/audio/wav_writer.h"
#include "tools/common/hex_text.h"

namespace tools {

support::Result<AudioOut::Opened> AudioOut::open(const std::string& where, const std::string& program) {
  if (where.empty()) return support::failure("--audio-out needs a WAV file to write, or \"default\" for the sound device");
  if (where == kSoundDeviceName) {
    support::Result<std::unique_ptr<sim::SoundDevice>> d = sim::SoundDevice::open(program);
    if (!d.ok())
      return Opened{nullptr, "--audio-out default: no sound device to play on (" + d.error() + "); going on without sound"};
    return Opened{std::unique_ptr<AudioOut>(new AudioOut(std::move(d).value(), where)), {}};
  }
  support::Result<std::unique_ptr<sim::WavWriter>> w = sim::WavWriter::create(where);
  if (!w.ok()) return support::failure("--audio-out: " + w.error());
  return Opened{std::unique_ptr<AudioOut>(new AudioOut(std::move(w).value(), where)), {}};
}

AudioOut::~AudioOut() { (void)finish(); }

void AudioOut::connect(sim::CdDrive& drive) {
  if (drive_) drive_->connectLineOutput(nullptr);
  drive_ = &drive;
  drive.connectLineOutput(sink_.get());
}

support::Result<void> AudioOut::finish() {
  if (!finished_) {
    finished_ = true;
    if (drive_) {
      drive_->updateLineOutput();
      drive_->connectLineOutput(nullptr);
    }
    if (const support::Result<void> finished = sink_->finish(); !finished.ok()) error_ = "--audio-out: " + finished.error();
  }
  if (error_.empty()) return {};
  return support::failure(error_);
}

support::Result<std::unique_ptr<AudioOut>> openForRun(const std::string& where, const std::string& program,
                                                      std::ostream& errors) {
  support::Result<AudioOut::Opened> opened = AudioOut::open(where, program);
  if (!opened.ok()) return opened.failure();
  if (!opened->notice.empty()) errors << program << ": " << terminalSafe(opened->notice) << "\n";
  return std::move(opened->out);
}

int finishForRun(AudioOut* audio, int code, int failed, const std::string& program, std::ostream& errors) {
  if (!audio) return code;
  const support::Result<void> finished = audio->finish();
  if (finished.ok()) return code;
  errors << program << ": " << terminalSafe(finished.error()) << "\n";
  return code == 0 ? failed : code;
}

}  // namespace tools
