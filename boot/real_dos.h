// A real DOS started on the simulated PC: the PC's drives made into disk
// images (A: from the floppy folder, C: from the hard disk folder), the DOS
// kernel and shell taken from a DOS boot floppy image and put on the boot
// drive (C: when the PC has one, else A:), the kernel started as its boot
// sector would, and the PC's own CONFIG.SYS and AUTOEXEC.BAT run by it.
// Lines are typed at the prompt when the shell waits; the run ends when it
// waits with nothing left to type, and what DOS wrote is copied back to the
// folders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "boot/drive_images.h"
#include "sim/bios/pc_bios.h"
#include "sim/cpu/realmode_cpu.h"
#include "support/result.h"

namespace dos {
struct PcDescription;
}
namespace sim {
class Pc;
}

namespace boot {

// Files the boot floppy must hold.
constexpr const char* kKernelFile = "KERNEL.SYS";
constexpr const char* kShellFile = "COMMAND.COM";

enum class RealDosEnd {
  atPrompt,     // the shell waits at its prompt with nothing left to type
  waitingKey,   // something else waits for a key
  stopped,      // the processor stopped: a fault, a halt, a restart
  pcTimeLimit,  // the PC ran its time limit without waiting for a key
  realTimeLimit,  // the run took its real-time limit
  stopRequested,  // the limits' stop request was set (a person's Ctrl-C)
};

struct RealDosResult {
  RealDosEnd end = RealDosEnd::stopped;
  std::string detail;  // for a person: how it ended
  bool shellReached = false;  // the shell's prompt was there at some wait
  bool reachedShell() const { return end == RealDosEnd::atPrompt; }
  bool cutByLimit() const { return end == RealDosEnd::pcTimeLimit || end == RealDosEnd::realTimeLimit; }
};

class RealDos {
 public:
  // The drive images are made in memory and live only there (the BIOS
  // disks own them while the PC runs), so a program stopped at any moment
  // leaves no file behind.
  RealDos(sim::Pc& pc, const dos::PcDescription& description);
  ~RealDos();
  RealDos(const RealDos&) = delete;
  RealDos& operator=(const RealDos&) = delete;

  // Makes the drives and puts the system on the boot drive, or says why not.
  support::Result<void> prepare(const std::string& boot_floppy_image);
  // The folders' entries left out of the drive images, a line each with
  // its reason (after prepare).
  std::vector<std::string> leftOut() const;
  // A line in the key syntax of sim/bios/pc_keys.h, ended by Enter; "" or why not.
  support::Result<void> typeLine(const std::string& line) { return bios_->keyboard().typeLine(line); }
  sim::Keyboard& keyboard() { return bios_->keyboard(); }
  // Runs until the PC waits with nothing left to type, stops, or a limit
  // ends it (none by default).
  RealDosResult run(const sim::BootRunLimits& limits = {});
  // Carries what DOS changed back to the folders; a line for each entry
  // that could not be (none: all were).
  std::vector<std::string> finish(std::set<std::string>* changed = nullptr);

  const sim::TextScreen& screen() const { return bios_->screen(); }
  // The screen's line at the cursor (what a prompt or a program shows there).
  std::string cursorLine() const;
  const sim::PcBios& bios() const { return *bios_; }
  sim::BiosDisks& disks() { return bios_->disks(); }
  // The sectors of a file on drive A: or C: ("C:\\CONFIG.SYS") damaged from
  // now on, as the image holds it (after prepare): its reads fail with
  // that BIOS status, or why not.
  support::Result<void> damageFile(const std::string& dos_path, uint8_t bios_status);
  sim::RealModeCpu& cpu() { return *cpu_; }
  char bootDrive() const { return boot_letter_; }

 private:
  RealDosResult runOnce(const sim::BootRunLimits& limits);

  sim::Pc& pc_;
  const dos::PcDescription& description_;
  std::unique_ptr<sim::RealModeCpu> cpu_;
  std::unique_ptr<sim::PcBios> bios_;
  std::optional<DriveImage> floppy_;
  std::optional<DriveImage> hard_disk_;
  char boot_letter_ = 'C';
  uint16_t cs_ = 0, ip_ = 0;
  sim::RealModeRegisters registers_;
  bool started_ = false;
};

// Whether a screen line is a DOS prompt ("C:\>", "A:\CDROM>").
bool isDosPrompt(const std::string& line);

}  // namespace boot
