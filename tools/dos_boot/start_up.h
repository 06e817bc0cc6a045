// DOS's start-up on a simulated PC that a description file names, printed
// as DOS shows it: C:\CONFIG.SYS (its menu, its drivers loaded and their
// INIT run on the emulated processor, LASTDRIVE), then C:\AUTOEXEC.BAT up
// to the line that starts the CD-ROM extension program, which gives the
// CD-ROM drive its letter; with a disc in the drive, then the disc's root
// directory as DIR shows it.
//
// The PC is the one the description describes (dos/described_pc.h): DOS's
// drives are its host folders, and the drivers run on the same simulated PC,
// in the same memory as DOS's tables, with the interface cards where the
// description puts them; the disc goes into the drive behind the first card.
// The extension program's name is the one the distribution's INSTALL.DAT
// lists second.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dos/described_pc.h"
#include "host/binary_driver.h"
#include "sim/devices/machine.h"
#include "support/result.h"
#include "tools/dos_boot/cdrom_files.h"
#include "tools/dos_boot/config_sys.h"
#include "tools/dos_boot/device_chain.h"
#include "tools/dos_boot/extension_program.h"
#include "tools/common/audio_out.h"
#include "tools/common/session.h"

namespace dosboot {

struct StartOptions {
  std::string pcFile;       // the PC description (TOML)
  std::string discPath;     // a disc in the drive; empty: none
  std::string configBlock;  // the startup menu's choice; empty: its default
  tools::AudioOut* audioOut = nullptr;  // hears the drive from the PC's start on; null: nobody
};

// Whether a described PC can start DOS; a failure (it has no C: with a
// folder, so no CONFIG.SYS or AUTOEXEC.BAT) names the description.
support::Result<void> checkStartDrive(const dos::PcDescription& description, const std::string& pc_file);

// How a start-up went, in the order of the checks.
enum class StartResult {
  ready,       // the CD-ROM drive has its letter (and, with a disc, its directory was read)
  failed,      // start-up ran, but the CD-ROM drive did not come up (the screen says why)
  badInput,    // the description, the disc image or --config could not be used
};

// The extension program's name when no INSTALL.DAT says otherwise.
constexpr const char* kDefaultExtensionProgram = "MSCDEX.EXE";
// Our own extension program, whose line is known too when no INSTALL.DAT names one.
constexpr const char* kOwnExtensionProgram = "VELCDX.COM";

class StartUp {
 public:
  StartUp();
  ~StartUp();
  StartUp(const StartUp&) = delete;
  StartUp& operator=(const StartUp&) = delete;

  // The screen gets what DOS shows; `errors` what dos-boot itself has to
  // say about input it cannot use.
  StartResult run(const StartOptions& options, std::ostream& screen, std::ostream& errors);

  // After run(): the CD-ROM drives with letters, for the prompt.
  std::vector<CdromFiles*> cdromDrives();
  // The letters DOS has in use for its own drives ("ABC").
  std::string dosDriveLetters() const;
  const DeviceChain& chain() const { return chain_; }
  // After run() has read the description: the one PC and DOS on it.
  sim::Machine& pc() { return pc_->pc(); }
  dos::Machine& dos() { return pc_->dos(); }
  const std::string& extensionProgram() const { return extension_program_; }

 private:
  // Notices (a disc image that is not what it says) go to `errors`.
  support::Result<void> loadDescription(const StartOptions& options, std::ostream& errors);
  void readExtensionProgramName();
  std::string readSystemFile(const char* path, std::ostream& screen);
  void runConfig(const ConfigPlan& plan, std::ostream& screen);
  void runDeviceLine(const ConfigLine& line, std::ostream& screen);
  void runAutoexec(const std::string& configBlock, std::ostream& screen);
  void startExtension(const std::string& arguments, std::ostream& screen);
  bool programExists(const std::string& program, const std::string& path);
  bool showDirectories(std::ostream& screen);

  std::unique_ptr<dos::DescribedPc> pc_;
  std::vector<std::unique_ptr<hostplatform::BinaryDriver>> residents_;
  DeviceChain chain_;
  uint16_t next_free_segment_ = 0;
  DriveLetters letters_;
  std::string extension_program_ = kDefaultExtensionProgram;
  bool extension_named_ = false;  // by INSTALL.DAT
  bool extension_ran_ = false;
  bool extension_ok_ = false;
  bool unreadable_ = false;  // a system file DOS could not read
  std::vector<CdromLetter> cdrom_letters_;
  struct Drive;
  std::vector<std::unique_ptr<Drive>> drives_;
};

}  // namespace dosboot
