// cdrom-sim's audio player commands, run as a person types them, against
// the driver on the simulated PC: what each prints.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "command_run.h"

#include "sim/disc/generated_disc.h"
#include "tests/support/scratch_folder.h"
#include "tools/cdrom_sim/commands.h"
#include "tools/common/session.h"

namespace {

class AudioCommands : public ::testing::Test {
 protected:
  void start(std::shared_ptr<sim::Disc> disc) {
    tools::SessionOptions options;
    options.machine.disc = std::move(disc);
    session_ = std::make_unique<tools::Session>(options);
    (void)session_->start();
    ASSERT_TRUE(session_->driverStayed());
  }
  using Run = toolstest::CommandRun;
  Run run(const std::string& line) { return toolstest::runCommandIn(*session_, tools::splitWords(line)); }
  std::string firstLine(const std::string& line) {
    Run r = run(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.error;
    return r.out.substr(0, r.out.find('\n'));
  }
  // A command the driver refused: its status line, and the error that says
  // what did not happen and why.
  void expectRefused(const std::string& line, const std::string& out, const std::string& error) {
    Run r = run(line);
    EXPECT_FALSE(r.ok) << line << " printed " << r.out;
    EXPECT_EQ(r.out, out) << line;
    EXPECT_EQ(r.error, error) << line;
  }
  std::unique_ptr<tools::Session> session_;
};

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(AudioCommands, TocOfANinetyNineTrackDisc) {
  start(sim::GeneratedDisc::audioDisc(99, 4 * 75));
  Run r = run("toc");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.out.rfind("status=0x0100\ntracks 1-99, lead-out ", 0), 0u) << r.out;
  EXPECT_EQ(countOf(r.out, "  audio\n"), 99u) << r.out;
  EXPECT_NE(r.out.find("  track  1  00:02:00  audio\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  track 99  "), std::string::npos) << r.out;
  EXPECT_EQ(countOf(r.out, "status=0x"), 1u) << "one status word: " << r.out;
}

TEST_F(AudioCommands, TocNamesDataTracksAndTheVolumeSize) {
  start(sim::GeneratedDisc::mixedDisc(3000, 2, 20 * 75));
  Run r = run("toc");
  EXPECT_NE(r.out.find("  track  1  00:02:00  data\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("volume size "), std::string::npos) << r.out;
}

TEST_F(AudioCommands, PlayPauseResumeStopThroughTheirStatusWords) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  Run play = run("play 2");
  EXPECT_EQ(play.out, "status=0x0300\ntrack 2: playing 00:32:00 to 01:02:00 (2250 sectors)\n");
  EXPECT_EQ(firstLine("wait 4"), "status=0x0300");
  Run pause = run("pause");
  EXPECT_EQ(pause.out.rfind("status=0x0100\naudio paused, play 00:36:00 to 01:02:00; head at 00:36:00 (track 2", 0),
            0u)
      << pause.out;
  Run resume = run("resume");
  EXPECT_EQ(resume.out.rfind("status=0x0300\naudio playing, play 00:36:00 to 01:02:00", 0), 0u) << resume.out;
  EXPECT_EQ(run("stop").out, "status=0x0100\nstopped; nothing left to resume\n");
  EXPECT_EQ(run("resume").out, "status=0x810C\nnothing paused to resume\n");
}

TEST_F(AudioCommands, PlayByTimesAndBySectors) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  EXPECT_EQ(run("play 00:02:00 00:03:00").out, "status=0x0300\nplaying 00:02:00 to 00:03:00 (75 sectors)\n");
  // The first play still runs.
  expectRefused("play 0 75", "status=0x830C\n",
                "play: the play did not start (status=0x830C: refused while audio plays)");
  EXPECT_EQ(firstLine("wait 2"), "status=0x0100");
  EXPECT_EQ(run("play 0 75").out, "status=0x0300\nplaying 00:02:00 to 00:03:00 (75 sectors)\n");
}

TEST_F(AudioCommands, StatusShowsDoorLockAndMediaChange) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  Run first = run("status");
  EXPECT_NE(first.out.find("door closed, unlocked, disc present; media changed: yes"), std::string::npos)
      << first.out;
  EXPECT_EQ(run("lock").out, "status=0x0100\ndoor locked\n");
  Run second = run("status");
  EXPECT_NE(second.out.find("door closed, locked, disc present; media changed: no"), std::string::npos)
      << second.out;
  EXPECT_EQ(run("unlock").out, "status=0x0100\ndoor unlocked\n");
}

TEST_F(AudioCommands, EjectWaitAndClose) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  EXPECT_EQ(run("eject").out, "status=0x0100\ntray opening\n");
  (void)run("wait 2");
  Run open = run("status");
  EXPECT_NE(open.out.find("door open, unlocked, no disc"), std::string::npos) << open.out;
  expectRefused("toc", "status=0x8102\n", "toc: no table of contents (status=0x8102: drive not ready)");
  expectRefused("play 1", "status=0x8102\n",
                "play: no table of contents to find track 1 in (status=0x8102: drive not ready)");
  EXPECT_EQ(run("close").out, "status=0x0100\ntray closing\n");
  (void)run("wait 2");
  EXPECT_EQ(firstLine("toc"), "status=0x0100");
}

TEST_F(AudioCommands, UpcWithAndWithoutACatalogue) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75, "4006381333931"));
  EXPECT_EQ(run("upc").out, "status=0x0100\ncatalogue number 4006381333931\n");
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  expectRefused("upc", "status=0x8108\n", "upc: no catalogue number on this disc (status=0x8108: sector not found)");
}

TEST_F(AudioCommands, VolumeReadsBackOnOrMuted) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  EXPECT_EQ(run("volume 200 0").out, "status=0x0100\nleft on, right muted\n");
  EXPECT_EQ(run("volume 0 0").out, "status=0x0100\nleft muted, right muted\n");
}

TEST_F(AudioCommands, SwapPutsAnotherDiscInTheDrive) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  ASSERT_EQ(firstLine("toc"), "status=0x0100");
  test_support::ScratchFolder scratch("audio-swap");
  const std::filesystem::path& dir = scratch.path();
  std::ofstream(dir / "two.bin", std::ios::binary) << std::string(2352 * 75 * 10, '\0');
  std::ofstream(dir / "two.cue") << "FILE \"two.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n";
  Run swap = run("swap " + (dir / "two.cue").string());
  EXPECT_TRUE(swap.ok) << swap.error;
  EXPECT_EQ(swap.out.rfind("status=0x0100\nnew disc in the drive", 0), 0u) << swap.out;
  Run toc = run("toc");
  EXPECT_NE(toc.out.find("tracks 1-2, lead-out 00:12:00"), std::string::npos) << toc.out;

  (void)run("lock");
  Run locked = run("swap " + (dir / "two.cue").string());
  EXPECT_FALSE(locked.ok);
  EXPECT_NE(locked.error.find("locked"), std::string::npos) << locked.error;
}

TEST_F(AudioCommands, BadArgumentsAreRefusedWithAReason) {
  start(sim::GeneratedDisc::audioDisc(3, 30 * 75));
  for (const char* line : {"play", "play 0", "play 100", "play 00:01:00 00:03:00", "play 10 5", "play 1 2 3",
                           "volume 1", "volume 300 0", "wait", "wait -1", "wait soon", "swap", "toc now",
                           "swap /nonexistent/disc.cue"}) {
    Run r = run(line);
    EXPECT_FALSE(r.ok) << line << " printed " << r.out;
    EXPECT_FALSE(r.error.empty()) << line;
    EXPECT_EQ(r.out, "") << line;
  }
}

}  // namespace
