// --audio-out as a person uses it on the built cdrom-sim and dos-boot: the
// WAV file is complete however the session ends, a computer without a sound
// device gets one line and the session goes on, and a file that cannot be
// written stops the run before it starts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boot_pc.h"
#include "cdrom_sim_program.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sound.h"

namespace {

using test_support::describeRuns;
using test_support::quoted;
using test_support::ScratchFolder;
using test_support::Sound;
using test_support::soundingRuns;
using toolstest::ProgramRun;

// A 440 Hz audio track of 10 s in a CUE/BIN pair, as sox makes it.
std::string toneDisc(const ScratchFolder& folder) {
  std::vector<uint8_t> bin(10 * 75 * 2352);
  for (size_t pair = 0; pair < bin.size() / 4; ++pair) {
    const auto s = static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 440 * pair / 44100.0)));
    for (int c = 0; c < 2; ++c) {
      bin[4 * pair + 2 * c] = static_cast<uint8_t>(s);
      bin[4 * pair + 2 * c + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
    }
  }
  folder.write("tone.bin", bin);
  return folder.writeText("tone.cue", "FILE \"tone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
}

Sound readBack(const std::string& path) {
  support::Result<Sound> sound = test_support::readWavFile(path);
  EXPECT_TRUE(sound.ok()) << sound.error();
  return sound.ok() ? std::move(sound).value() : Sound{};
}

// sox's own reading of the file: its length in samples.
std::string soxSamples(const std::string& path) {
  ProgramRun r = test_support::runProgram("soxi -s " + quoted(path));
  return r.exitStatus == 0 ? r.out : "soxi failed: " + r.err;
}

TEST(AudioOutProgram, WavIsCompleteAfterASessionEndingOnAFailingCommand) {
  ScratchFolder folder;
  const std::string wav = folder.file("out.wav");
  ProgramRun r = toolstest::cdromSim("--disc " + quoted(toneDisc(folder)) + " --audio-out " + quoted(wav),
                                     "play 1\nwait 1\nplay 0\nwait 5\n");
  EXPECT_EQ(r.exitStatus, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("cdrom-sim: a TRACK is a number from 1 to 99"), std::string::npos) << r.err;
  const Sound sound = readBack(wav);
  EXPECT_EQ(soxSamples(wav), std::to_string(sound.pairs()) + "\n");
  // The tone up to the failing command; the session, and the sound, end there.
  const auto runs = soundingRuns(sound);
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound);
  EXPECT_NEAR(runs[0].slots, 75, 2);
  EXPECT_LT(sound.slots(), runs[0].firstSlot + runs[0].slots + 10) << describeRuns(sound);
}

TEST(AudioOutProgram, NoSoundDeviceIsOneLineAndTheSessionGoesOn) {
  ScratchFolder folder;
  const std::string args = "--disc " + quoted(toneDisc(folder)) + " play 1 wait 1 stop";
  // A sound server that is not there, wherever the test runs.
  const std::string noServer = "PULSE_SERVER=unix:" + folder.file("no-server") + " ";
  ProgramRun with = test_support::runProgram(noServer + CDROM_BINARY_DIR "/tools/cdrom-sim --audio-out default " + args);
  ProgramRun without = toolstest::cdromSim(args);
  EXPECT_EQ(with.exitStatus, 0) << with.err;
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.err.rfind("cdrom-sim: --audio-out default: no sound device to play on (", 0), 0u) << with.err;
  EXPECT_NE(with.err.find("); going on without sound\n"), std::string::npos) << with.err;
  EXPECT_EQ(with.err.find('\n'), with.err.size() - 1) << "one line: " << with.err;
}

TEST(AudioOutProgram, FileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  ScratchFolder folder;
  ProgramRun r = toolstest::cdromSim("--audio-out " + quoted(folder.file("no folder/out.wav")) + " toc");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, "") << "no INIT without the sound asked for";
  EXPECT_EQ(r.err, "cdrom-sim: --audio-out: cannot write " + folder.file("no folder/out.wav") +
                       ": No such file or directory\n");
  ProgramRun bare = toolstest::cdromSim("--audio-out");
  EXPECT_EQ(bare.exitStatus, 2);
  EXPECT_NE(bare.err.find("--audio-out needs a WAV file to write"), std::string::npos) << bare.err;
}

TEST(AudioOutProgram, DosBootWritesTheDrivesSoundFromThePcsStart) {
  boottest::BootPc pc;
  pc.config({boottest::kDriverLine});
  pc.autoexec({"@ECHO OFF", boottest::kExtensionLine});
  pc.writeDescription();
  ScratchFolder folder;
  const std::string wav = folder.file("boot.wav");
  ProgramRun r = toolstest::runBuiltProgram("tools/dos-boot", "--pc " + quoted(pc.description()) + " --disc " +
                                                                  quoted(toneDisc(folder)) + " --audio-out " +
                                                                  quoted(wav) + " 'play 1' 'wait 2' stop");
  EXPECT_NE(r.out.find("\nD:\\>play 1\nstatus=0x0300\n"), std::string::npos) << r.out << r.err;
  const Sound sound = readBack(wav);
  const auto runs = soundingRuns(sound);
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound);
  EXPECT_NEAR(runs[0].slots, 150, 1);
  EXPECT_NEAR(test_support::toneHz(sound, runs[0].firstSlot * 588, runs[0].slots * 588, 0), 440, 1);
}

}  // namespace
