// --audio-out: where the drive's line output goes for one run of a tool. A
// file name gets a WAV file of everything the output produced over the
// run's virtual time, silence included; "default" plays it on the
// computer's sound device, and a computer without one only says so: the
// run goes on without sound.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "sim/audio/audio_sink.h"
#include "sim/devices/cd_drive.h"
#include "support/result.h"

namespace tools {

constexpr const char* kSoundDeviceName = "default";

class AudioOut {
 public:
  struct Opened;
  // `program` names the run in its messages and in the sound server's lists.
  // A failure: the run cannot go on as asked (a file that cannot be made).
  static support::Result<Opened> open(const std::string& where, const std::string& program);
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut();

  // The drive whose output this is; it is heard from now on.
  void connect(sim::CdDrive& drive);
  // Brings the output up to the drive's present and completes the file or
  // plays out the device, then unplugs; or says why that failed (an
  // earlier write included). Once is enough; later calls answer the same.
  support::Result<void> finish();

 private:
  AudioOut(std::unique_ptr<sim::AudioSink> sink, std::string where) : sink_(std::move(sink)), where_(std::move(where)) {}
  std::unique_ptr<sim::AudioSink> sink_;
  std::string where_;
  sim::CdDrive* drive_ = nullptr;
  bool finished_ = false;
  std::string error_;
};

struct AudioOut::Opened {
  std::unique_ptr<AudioOut> out;  // null: nothing to write to (the notice says why)
  std::string notice;             // a line to show, the run goes on (no sound device)
};

// A program's --audio-out (null: the run goes on without sound): a notice
// goes to `errors` after "PROGRAM: "; a failure when the run cannot go on.
support::Result<std::unique_ptr<AudioOut>> openForRun(const std::string& where, const std::string& program,
                                                      std::ostream& errors);

// The end of such a run: the sound is completed whatever the outcome; one
// that could not be written is said on `errors` and turns an exit code of
// 0 into `failed`.
int finishForRun(AudioOut* audio, int code, int failed, const std::string& program, std::ostream& errors);

}  // namespace tools
