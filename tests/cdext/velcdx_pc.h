// A PC for VELCDX.COM under the real FreeDOS kernel (DOS_BOOT_FLOPPY): C:
// holds VEL001.SYS, loaded by CONFIG.SYS, and VELCDX.COM, started by
// AUTOEXEC.BAT, both as built; the drive holds a disc that genisoimage
// made of a folder of the test's files. Lines are typed at the prompt and
// the screen's transcript is what the test reads; what DOS wrote to C: is
// copied back into C:'s folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "boot/real_dos.h"
#include "dos/pc_description.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace cdexttest {

namespace fs = std::filesystem;

inline std::string bootFloppy() {
  const char* path = std::getenv("DOS_BOOT_FLOPPY");
  return path && fs::is_regular_file(path) ? path : "";
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class VelcdxPc {
 public:
  VelcdxPc() {
    fs::create_directories(root_.path() / "floppy");
    fs::create_directories(root_.path() / "hdd" / "CDROM");
    fs::create_directories(root_.path() / "tree");
    fs::copy_file(fs::path(CDROM_BINARY_DIR) / "driver/VEL001.SYS", root_.path() / "hdd/CDROM/VEL001.SYS");
    fs::copy_file(fs::path(CDROM_BINARY_DIR) / "cdext/VELCDX.COM", root_.path() / "hdd/CDROM/VELCDX.COM");
  }

  // The driver's switches after its name, VELCDX.COM's line, the card's DMA jumper.
  std::string driverSwitches = "/D:VELCD001";
  std::string extensionLine = "C:\\CDROM\\VELCDX.COM /D:VELCD001 /L:D";
  int dma = 3;
  bool withDisc = true;
  std::string isoOptions;      // more genisoimage options
  std::vector<uint8_t> image;  // a disc made by hand instead of genisoimage's
  std::string lastDrive = "Z";
  bool audioDisc = false;      // a disc of one audio track instead

  fs::path path(const std::string& p) const { return root_.path() / p; }
  // One of the DOS programs of tests/boot/programs/, as the build assembled
  // it, to C:\.
  void addTestProgram(const std::string& name) const {
    fs::copy_file(fs::path(CDROM_BINARY_DIR) / "tests/dos_programs" / name, path("hdd/" + name));
  }
  // A file on the disc to be (its path under the disc's root).
  void discFile(const std::string& p, const std::string& bytes) { test_support::writeFile(path("tree/" + p), bytes); }
  std::string discImage() const { return path("disc.iso").string(); }

  // Writes C:'s CONFIG.SYS and AUTOEXEC.BAT and the PC's description, and
  // makes the disc; the disc's image ("" for none).
  std::string writePc(const std::string& volume = "VELCDX_TEST") {
    test_support::writeFile(path("hdd/CONFIG.SYS"), "DEVICE=C:\\CDROM\\VEL001.SYS " + driverSwitches + "\r\nLASTDRIVE=" + lastDrive + "\r\n");
    test_support::writeFile(path("hdd/AUTOEXEC.BAT"), "@ECHO OFF\r\n" + extensionLine + "\r\n");
    test_support::writeFile(path("pc.toml"), "[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n[card]\nport = 0x300\ndma = " +
                                                 std::to_string(dma) + "\n");
    if (!withDisc) return "";
    if (audioDisc) {
      test_support::writeFile(path("audio.bin"), std::string(750 * 2352, '\0'));
      test_support::writeFile(path("audio.cue"), "FILE \"audio.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
      return path("audio.cue").string();
    }
    if (!image.empty()) {
      test_support::writeFile(discImage(), std::string(image.begin(), image.end()));
      return discImage();
    }
    const test_support::ProgramRun made = test_support::runProgram("genisoimage -quiet " + isoOptions + " -V " + volume + " -o " +
                                                                   test_support::quoted(discImage()) + " " +
                                                                   test_support::quoted(path("tree").string()));
    EXPECT_EQ(made.exitStatus, 0) << made.err;
    return discImage();
  }

  // Makes the disc, starts the PC with the lines typed; the transcript.
  std::string boot(const std::vector<std::string>& lines, const std::string& volume = "VELCDX_TEST") {
    const std::string disc_path = writePc(volume);
    support::Result<dos::PcDescription> d = dos::loadPcDescription(path("pc.toml").string());
    EXPECT_TRUE(d.ok()) << d.error();
    description_ = std::make_unique<dos::PcDescription>(*d);
    sim::MachineConfig config;
    config.dmaChannel = dma;
    if (!disc_path.empty()) {
      sim::DiscOpenResult disc = sim::openDiscImage(disc_path);
      EXPECT_TRUE(disc.ok()) << disc.error;
      config.disc = std::move(disc.disc);
    }
    machine_ = std::make_unique<sim::Machine>(config);
    boot::RealDos pc(machine_->pc(), *description_);
    const support::Result<void> prepared = pc.prepare(bootFloppy());
    EXPECT_TRUE(prepared.ok()) << prepared.error();
    for (const std::string& line : lines) EXPECT_EQ(pc.typeLine(line).error(), "");
    result = pc.run({600'000'000'000ull, 240'000});  // a loaded machine takes its time
    EXPECT_TRUE(result.reachedShell()) << result.detail << "\n" << pc.screen().transcript();
    EXPECT_EQ(pc.finish(), std::vector<std::string>{});
    return pc.screen().transcript();
  }

  boot::RealDosResult result;

 private:
  test_support::ScratchFolder root_{"velcdx"};
  std::unique_ptr<dos::PcDescription> description_;
  std::unique_ptr<sim::Machine> machine_;
};

// What `isoinfo -l` lists of the disc: each file's path (version cut) and size.
struct IsoFile {
  std::string path;
  uint64_t bytes;
};

inline std::vector<IsoFile> isoinfoFiles(const std::string& image) {
  const test_support::ProgramRun r = test_support::runProgram("isoinfo -l -i " + test_support::quoted(image));
  std::vector<IsoFile> files;
  std::string directory;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const std::string heading = "Directory listing of ";
    if (line.rfind(heading, 0) == 0) {
      directory = line.substr(heading.size());
      continue;
    }
    if (line.size() < 10 || line[0] != '-') continue;
    std::istringstream fields(line);
    std::string perms, links, uid, gid, size;
    fields >> perms >> links >> uid >> gid >> size;
    std::string name = line.substr(line.rfind("  ") + 2);
    name = name.substr(0, name.find(';'));
    if (!name.empty() && name.back() == '.') name.pop_back();  // a name without an extension keeps its dot
    files.push_back({directory + name, std::stoull(size)});
  }
  return files;
}

// A file's bytes as `isoinfo -x` takes them out of the image.
inline std::string isoinfoExtract(const std::string& image, const std::string& path) {
  return test_support::runProgram("isoinfo -i " + test_support::quoted(image) + " -x " + test_support::quoted(path + ";1")).out;
}

}  // namespace cdexttest
