// The PC the real-DOS tests start: A: and C: folders in a scratch folder
// of the test's own, VEL001.SYS and CDINFO.COM on C:, the card at a port
// (or none) with a disc of a known label in the drive, and the real kernel
// and shell from the boot floppy image DOS_BOOT_FLOPPY names (without it
// the test skips).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "boot/real_dos.h"
#include "dos/pc_description.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace boot {

namespace fs = std::filesystem;

constexpr const char* kDriverFile = CDROM_BINARY_DIR "/driver/VEL001.SYS";
constexpr const char* kCdinfoFile = CDROM_BINARY_DIR "/cdinfo/CDINFO.COM";
constexpr const char* kKeyshowFile = CDROM_BINARY_DIR "/tests/dos_programs/KEYSHOW.COM";  // tests/boot/programs/

inline std::string bootFloppy() {
  const char* path = std::getenv("DOS_BOOT_FLOPPY");
  return path && fs::is_regular_file(path) ? path : "";
}

inline void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A PC with A: and C: folders and the card at `card_port` (0: none).
class RealDosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floppy_image = bootFloppy();
    if (floppy_image.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    root = folder_.path();
    fs::create_directories(root / "floppy");
    fs::create_directories(root / "hdd" / "CDROM");
    fs::copy_file(kDriverFile, root / "hdd" / "CDROM" / "VEL001.SYS");
    fs::copy_file(kCdinfoFile, root / "hdd" / "CDINFO.COM");
    fs::copy_file(kKeyshowFile, root / "hdd" / "KEYSHOW.COM");
    writeText(root / "elsewhere.txt", "untouched");
    writeText(root / "hdd" / "AUTOEXEC.BAT", "@ECHO OFF\r\n");
  }
  void config(const std::string& lines) { writeText(root / "hdd" / "CONFIG.SYS", lines); }

  // Starts the PC with the lines typed; the screen is in `screen`.
  RealDosResult start(const std::vector<std::string>& lines, int card_port = 0x300, bool with_disc = true,
                      sim::BootRunLimits limits = {20'000'000'000ull, 20'000}, int dma = 3) {
    std::string toml = "[drives.A]\nfolder = \"floppy\"\n" + drive_a_keys + "[drives.C]\nfolder = \"hdd\"\n" + drive_c_keys;
    if (card_port) toml += "[card]\nport = " + std::to_string(card_port) + "\ndma = " + std::to_string(dma) + "\n";
    support::Result<dos::PcDescription> d = dos::parsePcDescription(toml, root.string());
    EXPECT_TRUE(d.ok()) << d.error();
    description = std::make_unique<dos::PcDescription>(*d);
    sim::MachineConfig machine_config;
    machine_config.cardPresent = card_port != 0;
    machine_config.basePort = static_cast<sim::Port>(card_port ? card_port : 0x300);
    machine_config.dmaChannel = dma;
    if (with_disc) {
      writeText(root / "disc" / "README.TXT", "on the disc\r\n");
      EXPECT_TRUE(support::runProgram({"genisoimage", "-quiet", "-V", "REALDOS_DISC", "-o", (root / "disc.iso").string(), (root / "disc").string()}).ok());
      sim::DiscOpenResult disc = sim::openDiscImage((root / "disc.iso").string());
      EXPECT_TRUE(disc.ok()) << disc.error;
      machine_config.disc = std::move(disc.disc);
    }
    machine = std::make_unique<sim::Machine>(machine_config);
    pc = std::make_unique<RealDos>(machine->pc(), *description);
    const support::Result<void> prepared = pc->prepare(floppy_image);
    EXPECT_TRUE(prepared.ok()) << prepared.error();
    if (!prepared.ok()) return RealDosResult{};
    for (const std::string& line : lines) EXPECT_EQ(pc->typeLine(line).error(), "");
    if (before_run) before_run();
    RealDosResult result = pc->run(limits);
    screen = pc->screen().transcript();
    finished = pc->finish();
    return result;
  }

  test_support::ScratchFolder folder_{"real-dos"};
  std::string floppy_image;
  fs::path root;
  std::unique_ptr<dos::PcDescription> description;
  std::unique_ptr<sim::Machine> machine;
  std::unique_ptr<RealDos> pc;
  std::string screen;
  std::vector<std::string> finished;
  std::function<void()> before_run;  // called with `pc` prepared, the lines typed
  // More keys of the drives' tables ("free_bytes = 100000\n").
  std::string drive_a_keys;
  std::string drive_c_keys;
};

}  // namespace boot
