// A PC for one start-up test: drive A: (the distribution floppy with its
// INSTALL.DAT) and C: as folders of a scratch folder, described in TOML,
// with the built VEL001.SYS where CONFIG.SYS is to find it; and a small
// ISO 9660 disc made by genisoimage when the test wants one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/binary_driver.h"
#include "tests/support/genisoimage.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
#include "tools/dos_boot/start_up.h"

namespace boottest {

namespace fs = std::filesystem;

// Lines as DOS text: CR LF after each.
inline std::string dosText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

using test_support::haveProgram;

// The lines an installation with the default settings writes.
constexpr const char* kDriverLine = "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX /P:0300 /S:2 /V";
constexpr const char* kExtensionLine = "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D /V";

class BootPc {
 public:
  BootPc() : root_("dos-boot") {
    file("floppy/INSTALL.DAT",
         dosText({"[Params]", "TargetDriveName=C", "TargetDirName=\\CDROM", "TargetMinSize=1000", "[Files]",
                  "VEL001.SYS", "MSCDEX.EXE", "[End]"}));
    file("hdd/CDROM/MSCDEX.EXE", "a stand-in for the extension program");
    const std::string driver = hostplatform::builtDriverFilePath(CDROM_BINARY_DIR);
    fs::copy_file(driver, root_.path() / "hdd/CDROM/VEL001.SYS");
  }

  // A file of the PC, by its host path under the scratch folder ("hdd/CONFIG.SYS").
  void file(const std::string& path, const std::string& bytes) { test_support::writeFile(root_.path() / path, bytes); }
  void file(const std::string& path, const std::vector<uint8_t>& bytes) {
    file(path, std::string(bytes.begin(), bytes.end()));
  }
  std::string path(const std::string& path) const { return (root_.path() / path).string(); }
  void config(const std::vector<std::string>& lines) { file("hdd/CONFIG.SYS", dosText(lines)); }
  void autoexec(const std::vector<std::string>& lines) { file("hdd/AUTOEXEC.BAT", dosText(lines)); }

  // TOML for the card ("" for none) and anything more for the description.
  std::string card = "[card]\nport = 0x300\nmode = \"S\"\n";
  std::string driveC = "[drives.C]\nfolder = \"hdd\"\n";
  std::string more;

  std::string description() const { return (root_.path() / "pc.toml").string(); }
  void writeDescription() {
    file("pc.toml", "[dos]\nversion = \"6.22\"\nprogram = \"A:\\\\INSTALL.EXE\"\n[drives.A]\nfolder = \"floppy\"\n" +
                        driveC + card + more);
  }

  // genisoimage's disc of the files given as (path on the disc, bytes).
  std::string disc(const std::vector<std::pair<std::string, std::string>>& files, const std::string& volume = "BOOTTEST") {
    for (const auto& f : files) file("tree/" + f.first, f.second);
    const std::string image = (root_.path() / "disc.iso").string();
    const test_support::ProgramRun made = test_support::genisoimage((root_.path() / "tree").string(), volume, image);
    EXPECT_EQ(made.exitStatus, 0) << made.err;
    return image;
  }

  struct Boot {
    dosboot::StartResult result = dosboot::StartResult::badInput;
    std::string screen;
    std::string errors;
    bool shows(const std::string& text) const { return screen.find(text) != std::string::npos; }
  };

  Boot boot(const std::string& choice = "", const std::string& discImage = "") {
    writeDescription();
    start_up = std::make_unique<dosboot::StartUp>();
    std::ostringstream screen, errors;
    dosboot::StartOptions options;
    options.pcFile = description();
    options.discPath = discImage;
    options.configBlock = choice;
    Boot b;
    b.result = start_up->run(options, screen, errors);
    b.screen = screen.str();
    b.errors = errors.str();
    return b;
  }

  std::unique_ptr<dosboot::StartUp> start_up;

 private:
  test_support::ScratchFolder root_;
};

}  // namespace boottest
