// Sound as the tests look at it: 16-bit stereo sample pairs at 44.1 kHz,
// cut into slots of one CD frame (588 pairs) from the start, as the drive's
// line output writes it. A recording sink fills it in the test's own
// process; readWavFile fills it from a WAV file, checking every header field
// a player relies on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "sim/audio/audio_sink.h"
#include "support/result.h"

namespace test_support {

constexpr size_t kPairsPerSlot = 588;

struct Sound {
  std::vector<int16_t> samples;  // left, right, left, right ...

  size_t pairs() const { return samples.size() / 2; }
  size_t slots() const { return pairs() / kPairsPerSlot; }
  int16_t at(size_t pair, int channel) const { return samples[2 * pair + channel]; }
  bool slotSilent(size_t slot) const {
    for (size_t i = 2 * slot * kPairsPerSlot; i < 2 * (slot + 1) * kPairsPerSlot; ++i)
      if (samples[i] != 0) return false;
    return true;
  }
  // The slot's samples as the bytes of an audio sector hold them.
  std::vector<uint8_t> slotBytes(size_t slot) const {
    std::vector<uint8_t> bytes;
    for (size_t i = 2 * slot * kPairsPerSlot; i < 2 * (slot + 1) * kPairsPerSlot; ++i) {
      const auto u = static_cast<uint16_t>(samples[i]);
      bytes.push_back(static_cast<uint8_t>(u));
      bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
  }
};

// A stretch of slots that are not silent, and the silence between them.
struct SoundRun {
  size_t firstSlot = 0;
  size_t slots = 0;
};
inline std::ostream& operator<<(std::ostream& out, const SoundRun& r) {
  return out << "slots " << r.firstSlot << "+" << r.slots;
}

inline std::vector<SoundRun> soundingRuns(const Sound& sound) {
  std::vector<SoundRun> runs;
  for (size_t s = 0; s < sound.slots(); ++s) {
    if (sound.slotSilent(s)) continue;
    if (!runs.empty() && runs.back().firstSlot + runs.back().slots == s) {
      ++runs.back().slots;
    } else {
      runs.push_back(SoundRun{s, 1});
    }
  }
  return runs;
}

inline std::string describeRuns(const Sound& sound) {
  std::string text = std::to_string(sound.slots()) + " slots, sounding:";
  for (const SoundRun& r : soundingRuns(sound))
    text += " " + std::to_string(r.firstSlot) + "+" + std::to_string(r.slots);
  return text;
}

// The pitch of a tone over a stretch of one channel, from how often it
// rises through zero.
inline double toneHz(const Sound& sound, size_t firstPair, size_t pairs, int channel) {
  size_t rises = 0;
  size_t first = 0, last = 0;
  for (size_t i = firstPair + 1; i < firstPair + pairs && i < sound.pairs(); ++i) {
    if (sound.at(i - 1, channel) < 0 && sound.at(i, channel) >= 0) {
      if (rises == 0) first = i;
      last = i;
      ++rises;
    }
  }
  if (rises < 2) return 0;
  return (rises - 1) * static_cast<double>(sim::kAudioSampleRateHz) / static_cast<double>(last - first);
}

// Largest sample of one channel over a stretch: how loud it is.
inline int peak(const Sound& sound, size_t firstPair, size_t pairs, int channel) {
  int most = 0;
  for (size_t i = firstPair; i < firstPair + pairs && i < sound.pairs(); ++i)
    most = std::max(most, std::abs(static_cast<int>(sound.at(i, channel))));
  return most;
}

// The line output straight into the test's memory.
class RecordedSound final : public sim::AudioSink {
 public:
  void write(const int16_t* samples, size_t frames) override {
    sound.samples.insert(sound.samples.end(), samples, samples + 2 * frames);
  }
  support::Result<void> finish() override { return {}; }
  Sound sound;
};

// A WAV file as the line output's writer makes it: RIFF WAVE, a PCM fmt
// chunk of two 16-bit channels at 44.1 kHz, a data chunk, and sizes that
// add up to the file's length. Refused with what differs.
inline support::Result<Sound> readWavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  auto tag = [&](size_t at, const char* t) { return std::memcmp(b.data() + at, t, 4) == 0; };
  if (b.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE")) {
    return support::failure(path + " is not a RIFF WAVE file (" + std::to_string(b.size()) + " bytes)");
  }
  if (u32(4) + 8 != b.size()) {
    return support::failure("the RIFF size says " + std::to_string(u32(4) + 8) + " bytes, the file has " +
                            std::to_string(b.size()));
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = u32(at + 4);
    if (at + 8 + size > b.size()) {
      return support::failure("a chunk runs past the end of the file");
    }
    if (tag(at, "fmt ")) {
      if (size < 16 || u16(at + 8) != 1 || u16(at + 10) != 2 || u32(at + 12) != 44100 || u32(at + 16) != 44100 * 4 ||
          u16(at + 20) != 4 || u16(at + 22) != 16) {
        return support::failure("the format is not PCM, 2 channels, 44100 Hz, 16 bits");
      }
      haveFormat = true;
    } else if (tag(at, "data")) {
      if (!haveFormat) {
        return support::failure("the data chunk comes before the format");
      }
      Sound sound;
      sound.samples.resize(size / 2);
      for (size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(u16(at + 8 + 2 * i)));
      return sound;
    }
    at += 8 + size + (size & 1);
  }
  return support::failure("no data chunk");
}

}  // namespace test_support
