// The real-DOS benchmarks' PC: the boot floppy DOS_BOOT_FLOPPY names, the
// PC's A: and C: folders in a scratch folder of the run, and the kernel
// started on a machine with the lines to type at its prompt. What each
// benchmark times (the run, a part of it) stays its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "boot/real_dos.h"
#include "dos/pc_description.h"
#include "support/result.h"
#include "support/scratch_folder.h"

namespace bench {

// The boot floppy image DOS_BOOT_FLOPPY names; null, once "WHAT left out:
// ..." is printed, when it names none.
inline const char* bootFloppyOrLeftOut(const char* what) {
  const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
  if (floppy && std::filesystem::is_regular_file(floppy)) return floppy;
  std::printf("%s left out: DOS_BOOT_FLOPPY names no DOS boot floppy image\n", what);
  return nullptr;
}

// A: and C: as empty folders in a scratch folder of the run, but for an
// AUTOEXEC.BAT on C: that turns the echo off; `more` is added to the PC's
// description (a [card], say). Removed when the program ends, however.
class ScratchPc {
 public:
  static support::Result<ScratchPc> make(const std::string& prefix, const std::string& more = "") {
    support::Result<support::ScratchFolder> folder =
        support::ScratchFolder::make(prefix, support::ScratchFolder::Removal::alsoAtExitAndSignal);
    if (!folder.ok()) return folder.failure();
    const std::filesystem::path root = folder->path();
    std::filesystem::create_directories(root / "floppy");
    std::filesystem::create_directories(root / "hdd");
    std::ofstream(root / "hdd" / "AUTOEXEC.BAT", std::ios::binary) << "@ECHO OFF\r\n";
    support::Result<dos::PcDescription> d =
        dos::parsePcDescription("[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n" + more, root.string());
    if (!d.ok()) return d.failure();
    return ScratchPc(std::move(folder).value(), std::move(d).value());
  }

  const std::filesystem::path& root() const { return scratch_.path(); }
  std::filesystem::path floppy() const { return root() / "floppy"; }
  std::filesystem::path hdd() const { return root() / "hdd"; }
  const dos::PcDescription& description() const { return description_; }

 private:
  ScratchPc(support::ScratchFolder scratch, dos::PcDescription description)
      : scratch_(std::move(scratch)), description_(std::move(description)) {}
  support::ScratchFolder scratch_;
  dos::PcDescription description_;
};

// The kernel of `floppy` started on `pc` with `lines` typed at its prompt,
// ready to run; or why not.
inline support::Result<std::unique_ptr<boot::RealDos>> startDos(sim::Pc& pc, const dos::PcDescription& description,
                                                               const std::string& floppy,
                                                               const std::vector<std::string>& lines = {}) {
  auto dos = std::make_unique<boot::RealDos>(pc, description);
  if (const support::Result<void> prepared = dos->prepare(floppy); !prepared.ok()) return prepared.failure();
  for (const std::string& line : lines) {
    if (const support::Result<void> typed = dos->typeLine(line); !typed.ok()) return support::failure(typed.error());
  }
  return dos;
}

}  // namespace bench
