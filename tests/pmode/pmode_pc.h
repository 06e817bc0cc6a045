// A simulated PC under the real DOS kernel (boot::RealDos) with our
// protected-mode test program PMTEST.EXE on C:, for the runtime's tests:
// lines typed at the prompt, and the screen as DOS left it. Without the
// boot floppy DOS_BOOT_FLOPPY names, the tests skip.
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
#include "tests/support/scratch_folder.h"

namespace pmodetest {

constexpr const char* kPmtestFile = CDROM_BINARY_DIR "/pmode/selftest/PMTEST.EXE";
// The small V86 monitor of tests/boot/programs/v86run.asm.
constexpr const char* kV86RunFile = CDROM_BINARY_DIR "/tests/dos_programs/V86RUN.COM";

inline std::string bootFloppy() {
  const char* path = std::getenv("DOS_BOOT_FLOPPY");
  return path && std::filesystem::is_regular_file(path) ? path : "";
}

class PmodePc {
 public:
  PmodePc() {
    test_support::writeFile(folder_.path() / "hdd" / "CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P\r\n");
    test_support::writeFile(folder_.path() / "hdd" / "AUTOEXEC.BAT", "@ECHO OFF\r\n");
    std::filesystem::create_directories(folder_.path() / "floppy");
    std::filesystem::copy_file(kPmtestFile, folder_.path() / "hdd" / "PMTEST.EXE");
  }

  // Boots, types `lines` at the prompt, and runs until the shell waits with
  // nothing left to type; "" or what went wrong.
  std::string run(const std::vector<std::string>& lines) {
    const std::string toml = "[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n";
    support::Result<dos::PcDescription> d = dos::parsePcDescription(toml, folder_.str());
    if (!d.ok()) return d.error();
    description_ = std::make_unique<dos::PcDescription>(*d);
    sim::MachineConfig config;
    config.cardPresent = false;
    machine_ = std::make_unique<sim::Machine>(config);
    dos_ = std::make_unique<boot::RealDos>(machine_->pc(), *description_);
    const support::Result<void> prepared = dos_->prepare(bootFloppy());
    if (!prepared.ok()) return prepared.error();
    for (const std::string& line : lines) {
      if (const support::Result<void> typed = dos_->typeLine(line); !typed.ok()) return typed.error();
    }
    const boot::RealDosResult r = dos_->run(sim::BootRunLimits{20'000'000'000ull, 20'000});
    transcript_ = dos_->screen().transcript();
    const std::vector<std::string> not_copied = dos_->finish();
    if (!r.reachedShell()) return "the shell's prompt was not reached: " + r.detail;
    return not_copied.empty() ? "" : not_copied.front();
  }

  // Everything written to the screen through DOS and the BIOS, in order.
  const std::string& transcript() const { return transcript_; }
  std::vector<std::string> screenLines() const { return dos_->screen().lines(); }
  // The attribute of a cell of the text screen, as memory holds it.
  uint8_t attributeAt(int row, int column) const {
    return machine_->pc().memory().read8(0xB8000 + static_cast<uint32_t>(row * 160 + column * 2 + 1));
  }
  std::filesystem::path cFolder() const { return folder_.path() / "hdd"; }

 private:
  test_support::ScratchFolder folder_{"pmode-pc"};
  std::unique_ptr<dos::PcDescription> description_;
  std::unique_ptr<sim::Machine> machine_;
  std::unique_ptr<boot::RealDos> dos_;
  std::string transcript_;
};

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace pmodetest
