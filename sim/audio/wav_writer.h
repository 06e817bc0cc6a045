// A WAV file of the CD's sound: RIFF, PCM, two channels, 44.1 kHz, 16 bits.
//
// Samples are written as they come, a second of sound at a time, and each
// time the sizes in the headers are brought up to date, so the file is a
// valid WAV of everything written so far at every moment, however the
// program that writes it ends. A RIFF file counts its bytes in 32 bits: the
// sound stops there (about 6 h 45 min), and finish() says so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/audio/audio_sink.h"

namespace sim {

// The most sample bytes a WAV file can hold: its RIFF size counts the
// 36 header bytes after it as well.
constexpr uint64_t kWavDataLimitBytes = (0xFFFF'FFFFull - 36) & ~3ull;

class WavWriter final : public AudioSink {
 public:
  // The file is created (or emptied) with its headers at once; or why it
  // could not be.
  static support::Result<std::unique_ptr<WavWriter>> create(const std::string& path,
                                                            uint64_t limitBytes = kWavDataLimitBytes);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() override;

  void write(const int16_t* samples, size_t frames) override;
  support::Result<void> finish() override;

 private:
  static constexpr uint32_t kBytesPerFrame = kAudioChannels * 2;
  WavWriter(int fd, std::string path, uint64_t limitBytes);
  void flush();
  void fail(const std::string& what);

  int fd_ = -1;
  std::string path_;
  uint64_t limit_bytes_;
  uint64_t data_bytes_ = 0;  // in the file
  std::vector<uint8_t> buffer_;
  bool full_ = false;
  std::string error_;
};

}  // namespace sim
