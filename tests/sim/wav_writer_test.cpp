// The WAV file of the line output: what is written reads back sample for
// sample, by our reader and by sox; the file is whole at every moment, not
// only once it is finished; a file that cannot be written, or that reaches
// the format's size limit, says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/audio/wav_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sound.h"

namespace {

using test_support::ScratchFolder;
using test_support::Sound;

std::vector<int16_t> ramp(size_t pairs) {
  std::vector<int16_t> s(2 * pairs);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 37 - 20000);
  return s;
}

Sound read(const std::string& path) {
  support::Result<Sound> sound = test_support::readWavFile(path);
  EXPECT_TRUE(sound.ok()) << sound.error();
  return sound.ok() ? std::move(sound).value() : Sound{};
}

// What sox makes of the file: its samples as raw little-endian 16-bit bytes.
std::string soxSamples(const std::string& path) {
  const test_support::ProgramRun sox =
      test_support::runProgram("sox " + test_support::quoted(path) + " -t raw -e signed-integer -b 16 -L -");
  return sox.exitStatus == 0 ? sox.out : "sox failed: " + sox.err;
}

std::string bytesOf(const std::vector<int16_t>& samples) {
  std::string bytes;
  for (int16_t s : samples) {
    bytes += static_cast<char>(static_cast<uint16_t>(s) & 0xFF);
    bytes += static_cast<char>(static_cast<uint16_t>(s) >> 8);
  }
  return bytes;
}

TEST(WavWriter, SamplesReadBackAsWrittenBySoxToo) {
  ScratchFolder folder;
  const std::string path = folder.file("out.wav");
  const std::vector<int16_t> samples = ramp(3 * 44100 + 123);
  {
    auto created = sim::WavWriter::create(path);
    ASSERT_TRUE(created.ok()) << created.error();
    // In pieces of every size, as the line output writes them.
    for (size_t at = 0, piece = 1; at < samples.size() / 2; at += piece, piece = piece * 3 % 1000 + 1)
      created.value()->write(samples.data() + 2 * at, std::min(piece, samples.size() / 2 - at));
    EXPECT_EQ(created.value()->finish().error(), "");
  }
  EXPECT_EQ(read(path).samples, samples);
  EXPECT_EQ(soxSamples(path), bytesOf(samples));
}

TEST(WavWriter, FileIsWholeBeforeItIsFinished) {
  ScratchFolder folder;
  const std::string path = folder.file("out.wav");
  auto created = sim::WavWriter::create(path);
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(read(path).samples.size(), 0u) << "the headers come first";
  const std::vector<int16_t> samples = ramp(5 * 44100 / 2);
  created.value()->write(samples.data(), samples.size() / 2);
  // What has reached the file so far is a WAV file of its own.
  const Sound sofar = read(path);
  EXPECT_GE(sofar.pairs(), 2u * 44100) << "written a second at a time";
  EXPECT_TRUE(std::equal(sofar.samples.begin(), sofar.samples.end(), samples.begin()));
  EXPECT_EQ(soxSamples(path), bytesOf(sofar.samples));
  EXPECT_EQ(created.value()->finish().error(), "");
  EXPECT_EQ(read(path).samples, samples);
}

TEST(WavWriter, FileAtTheSizeLimitKeepsWhatFitsAndSaysSo) {
  ScratchFolder folder;
  const std::string path = folder.file("out.wav");
  auto created = sim::WavWriter::create(path, 4 * 44100);  // room for one second
  ASSERT_TRUE(created.ok()) << created.error();
  const std::vector<int16_t> samples = ramp(2 * 44100);
  created.value()->write(samples.data(), samples.size() / 2);
  const std::string error = created.value()->finish().error();
  EXPECT_NE(error.find("is full after 1 s of sound"), std::string::npos) << error;
  EXPECT_EQ(read(path).samples, std::vector<int16_t>(samples.begin(), samples.begin() + 2 * 44100));
}

TEST(WavWriter, FileThatCannotBeMadeGivesTheReason) {
  ScratchFolder folder;
  auto created = sim::WavWriter::create(folder.file("no such folder/out.wav"));
  ASSERT_FALSE(created.ok());
  EXPECT_NE(created.error().find("cannot write "), std::string::npos) << created.error();
  EXPECT_NE(created.error().find("No such file or directory"), std::string::npos) << created.error();
}

}  // namespace
