// Our own DOS program, CDINFO.COM, run on the same PC under the real DOS
// kernel (from DOS_BOOT_FLOPPY) and under dos-boot's imitation of DOS's
// start-up: the driver found by name, each request answered, and what the
// program prints, line by line, the same in both, and its exit code in
// DOS's error level. Without the image the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "boot/real_dos.h"
#include "dos/pc_description.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "tests/driver/audio_cue_files.h"
#include "tests/support/genisoimage.h"
#include "tests/support/scratch_folder.h"
#include "tools/dos_boot/com_program.h"
#include "tools/dos_boot/start_up.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

enum class Disc { iso, audioOnly };

struct ProgramCase {
  const char* name;
  const char* tail;  // the command tail
  int exit_code;
  const char* line_switches = "";  // after /D:VELCD001 on the DEVICE= line
  int card_dma = 3;                // the card's jumper
  Disc disc = Disc::iso;
};

class CdinfoBothDos : public ::testing::TestWithParam<ProgramCase> {
 protected:
  void SetUp() override {
    const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
    if (floppy == nullptr || !fs::is_regular_file(floppy)) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    floppy_ = floppy;
    const fs::path root = root_.path();
    test_support::writeFile(root / "pc.toml", "[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n[card]\nport = 0x300\ndma = " +
                                                  std::to_string(GetParam().card_dma) + "\n");
    fs::create_directories(root / "floppy");
    test_support::writeFile(root / "hdd" / "CONFIG.SYS",
                            std::string("DEVICE=C:\\CDROM\\VEL001.SYS /D:VELCD001") + GetParam().line_switches + "\r\n");
    test_support::writeFile(root / "hdd" / "AUTOEXEC.BAT", "@ECHO OFF\r\n");
    fs::create_directories(root / "hdd" / "CDROM");
    fs::copy_file(fs::path(CDROM_BINARY_DIR) / "driver/VEL001.SYS", root / "hdd" / "CDROM" / "VEL001.SYS");
    program_ = test_support::readFile(fs::path(CDROM_BINARY_DIR) / "cdinfo/CDINFO.COM");
    fs::copy_file(fs::path(CDROM_BINARY_DIR) / "cdinfo/CDINFO.COM", root / "hdd" / "CDINFO.COM");
    if (GetParam().disc == Disc::audioOnly) {
      disc_ = audiotest::writeCueBin(root / "cue", "audio", {"", {{false, 0, 300}, {false, 0, 300}}});
      return;
    }
    test_support::writeFile(root / "tree" / "README.TXT", "on the disc\r\n");
    disc_ = (root / "disc.iso").string();
    ASSERT_EQ(test_support::genisoimage((root / "tree").string(), "BOTH_DOS", disc_).exitStatus, 0);
  }
  const std::string& disc() const { return disc_; }
  std::string pcFile() const { return (root_.path() / "pc.toml").string(); }

  // What the program printed under the real kernel: the lines between its
  // command line and the next prompt.
  std::vector<std::string> underRealDos(const std::string& tail, std::string& screen) {
    support::Result<dos::PcDescription> d = dos::loadPcDescription(pcFile());
    EXPECT_TRUE(d.ok()) << d.error();
    sim::MachineConfig config;
    config.dmaChannel = GetParam().card_dma;
    sim::DiscOpenResult image = sim::openDiscImage(disc());
    config.disc = std::move(image.disc);
    sim::Machine machine(config);
    boot::RealDos pc(machine.pc(), *d);
    const support::Result<void> prepared = pc.prepare(floppy_);
    EXPECT_TRUE(prepared.ok()) << prepared.error();
    EXPECT_EQ(pc.typeLine("CDINFO" + tail).error(), "");
    EXPECT_EQ(pc.typeLine("IF ERRORLEVEL 1 ECHO error level 1 or more").error(), "");
    EXPECT_EQ(pc.typeLine("IF ERRORLEVEL 2 ECHO error level 2 or more").error(), "");
    const boot::RealDosResult r = pc.run({20'000'000'000ull, 20'000});
    EXPECT_TRUE(r.reachedShell()) << r.detail;
    screen = pc.screen().transcript();
    const std::vector<std::string> all = linesOf(screen);
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : all) {
      if (line == "C:\\>CDINFO" + tail) {
        in = true;
      } else if (in && boot::isDosPrompt(line.substr(0, 4))) {
        break;
      } else if (in) {
        out.push_back(line);
      }
    }
    while (!out.empty() && out.back().empty()) out.pop_back();  // the shell's blank line before its prompt
    return out;
  }

  test_support::ScratchFolder root_{"cdinfo-both"};
  std::string floppy_;
  std::string program_;
  std::string disc_;
};

TEST_P(CdinfoBothDos, PrintsTheSameUnderTheRealKernelAndTheImitation) {
  std::string screen;
  const std::vector<std::string> real = underRealDos(GetParam().tail, screen);
  ASSERT_FALSE(real.empty()) << screen;

  dosboot::StartUp startUp;
  std::ostringstream shown, errors;
  dosboot::StartOptions options;
  options.pcFile = pcFile();
  options.discPath = disc();
  (void)startUp.run(options, shown, errors);
  std::ostringstream printed;
  const dosboot::ComProgramResult ran = dosboot::runComProgram(startUp.pc().pc(), startUp.chain(),
                                                               std::vector<uint8_t>(program_.begin(), program_.end()),
                                                               GetParam().tail, printed);
  ASSERT_TRUE(ran.ended) << ran.detail << "\n" << printed.str();
  EXPECT_EQ(ran.exitCode, GetParam().exit_code);
  EXPECT_EQ(linesOf(printed.str()), real) << screen;
  // The real DOS's error level says the same exit code.
  const std::vector<std::string> lines = linesOf(screen);
  const bool level1 = std::find(lines.begin(), lines.end(), "error level 1 or more") != lines.end();
  const bool level2 = std::find(lines.begin(), lines.end(), "error level 2 or more") != lines.end();
  EXPECT_EQ(level1, GetParam().exit_code >= 1) << screen;
  EXPECT_EQ(level2, GetParam().exit_code >= 2) << screen;
}

INSTANTIATE_TEST_SUITE_P(Programs, CdinfoBothDos,
                         ::testing::Values(ProgramCase{"DriverByItsName", " /D:VELCD001", 0},
                                           ProgramCase{"DefaultName", "", 0},
                                           ProgramCase{"NoSuchDriver", " /D:NOSUCH", 1},
                                           // The driver's DMA channel is not the card's: the read times out.
                                           ProgramCase{"ReadRefused", "", 2, " /X:5", 1},
                                           ProgramCase{"AudioOnlyDisc", "", 2, "", 3, Disc::audioOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
