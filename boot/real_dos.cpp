#include "boot/real_dos.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "boot/boot_floppy.h"
#include "boot/kernel_start.h"
#include "dos/pc_description.h"
#include "protocol/bios_ticks.h"
#include "sim/pc/pc.h"

namespace boot {

namespace fs = std::filesystem;

namespace {
constexpr uint8_t kFloppyDrive = 0x00;
constexpr uint8_t kHardDiskDrive = 0x80;
constexpr int kDriveA = 0;
constexpr int kDriveC = 2;

std::string folderOf(const dos::PcDescription& d, int index) {
  const dos::DriveDescription& drive = d.drive(static_cast<uint8_t>(index));
  return drive.in_use ? drive.host_folder : "";
}

bool usesDrive(const dos::PcDescription& d, int index) { return d.drive(static_cast<uint8_t>(index)).in_use; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The path on the boot drive (without its letter) that CONFIG.SYS's SHELL=
// names, when it names one there other than the root's COMMAND.COM and no
// such file is in the folder; "" otherwise.
std::string shellPath(const std::string& folder, char boot_letter) {
  if (folder.empty()) return "";
  std::ifstream in(fs::path(folder) / "CONFIG.SYS");
  if (!in) in.open(fs::path(folder) / "config.sys");
  std::string line;
  while (std::getline(in, line)) {
    std::string text = upper(line);
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text.compare(start, 5, "SHELL") != 0) continue;
    size_t at = text.find_first_not_of(" \t", start + 5);
    if (at == std::string::npos || text[at] != '=') continue;
    at = text.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos) continue;
    std::string path = text.substr(at, text.find_first_of(" \t\r/", at) - at);
    if (path.size() > 2 && path[1] == ':') {
      if (path[0] != boot_letter) return "";
      path = path.substr(2);
    }
    if (path.empty() || path == "\\COMMAND.COM" || path == "COMMAND.COM") return "";
    std::string host = path;
    for (char& c : host) c = c == '\\' ? '/' : c;
    std::error_code ec;
    if (fs::exists(fs::path(folder) / host.substr(host.find_first_not_of('/')), ec)) return "";
    return path;
  }
  return "";
}
// The clock chip of the PC holds this computer's local date and time when it
// starts, so that DOS (which reads it at start-up) dates what it writes as
// a person at this computer expects.
void setClockToNow(sim::PcBios& bios, sim::Clock& clock) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return;
  bios.setDate({static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                static_cast<uint8_t>(local.tm_mday)});
  const uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
  clock.setTicksOfDay(static_cast<uint32_t>(seconds * bios::kTicksPerDay / 86400));
}
}  // namespace

bool isDosPrompt(const std::string& line) {
  return line.size() >= 4 && line[0] >= 'A' && line[0] <= 'Z' && line[1] == ':' && line[2] == '\\' && line.back() == '>';
}

RealDos::RealDos(sim::Pc& pc, const dos::PcDescription& description) : pc_(pc), description_(description) {
  cpu_ = std::make_unique<sim::RealModeCpu>(pc_, sim::CpuMode::boot);
  sim::BiosEquipment equipment;
  equipment.floppies = 1;
  equipment.hardDisks = usesDrive(description_, kDriveC) ? 1 : 0;
  bios_ = std::make_unique<sim::PcBios>(pc_, *cpu_, equipment);
  setClockToNow(*bios_, pc_.clock());
  bios_->keyboard().setLineWanted([this] {
    const std::vector<std::string> lines = bios_->screen().lines();
    return isDosPrompt(lines[static_cast<size_t>(bios_->screen().cursorRow())]);
  });
}

RealDos::~RealDos() = default;

support::Result<void> RealDos::prepare(const std::string& boot_floppy_image) {
  const support::Result<BootFloppyFiles> read = readBootFloppy(boot_floppy_image);
  if (!read.ok()) return read.failure();
  const BootFloppyFiles& system = read.value();
  support::Result<DriveImage> a = makeDriveImage(DriveKind::floppy, folderOf(description_, kDriveA), "DRIVE_A");
  if (!a.ok()) return a.failure();
  floppy_ = std::move(a).value();
  if (usesDrive(description_, kDriveC)) {
    support::Result<DriveImage> c = makeDriveImage(DriveKind::hardDisk, folderOf(description_, kDriveC), "DRIVE_C");
    if (!c.ok()) return c.failure();
    hard_disk_ = std::move(c).value();
  }
  DriveImage& boot = hard_disk_ ? *hard_disk_ : *floppy_;
  boot_letter_ = hard_disk_ ? 'C' : 'A';
  if (support::Result<void> r = addSystemFile(boot, kKernelFile, system.kernel); !r.ok()) return r;
  if (support::Result<void> r = addSystemFile(boot, kShellFile, system.shell); !r.ok()) return r;
  // The shell where the PC's CONFIG.SYS looks for it, when it is not there.
  const std::string shell = shellPath(folderOf(description_, hard_disk_ ? kDriveC : kDriveA), boot_letter_);
  if (!shell.empty()) {
    if (support::Result<void> r = addSystemFile(boot, shell, system.shell); !r.ok()) return r;
  }
  // A drive described with less free space than its image has: the
  // clusters beyond it bad, once the system files have taken theirs.
  for (auto [drive, index] : {std::pair{&floppy_, kDriveA}, std::pair{&hard_disk_, kDriveC}}) {
    const std::optional<uint64_t>& free_bytes = description_.drive(static_cast<uint8_t>(index)).free_bytes;
    if (!*drive || !free_bytes) continue;
    if (support::Result<void> r = limitFreeSpace(**drive, *free_bytes); !r.ok()) return r;
  }
  const std::vector<uint8_t> kernel(system.kernel.begin(), system.kernel.end());
  const size_t vbr = static_cast<size_t>(fileSystemOffset(boot.kind));
  std::vector<uint8_t> boot_sector(boot.disk.bytes.begin() + static_cast<long>(vbr), boot.disk.bytes.begin() + static_cast<long>(vbr + 512));
  const support::Result<KernelEntry> entry =
      placeKernel(pc_.memory(), kernel, boot_sector, hard_disk_ ? kHardDiskDrive : kFloppyDrive);
  if (!entry.ok()) return entry.failure();
  cs_ = entry->cs;
  ip_ = entry->ip;
  registers_ = entry->registers;
  // One copy of each image: the BIOS disk's, read back in finish().
  bios_->disks().setFloppy(std::move(floppy_->disk));
  if (hard_disk_) bios_->disks().setHardDisk(std::move(hard_disk_->disk));
  started_ = true;
  return {};
}

std::vector<std::string> RealDos::leftOut() const {
  std::vector<std::string> lines;
  for (const std::optional<DriveImage>* d : {&floppy_, &hard_disk_})
    if (*d) lines.insert(lines.end(), (*d)->left_out_lines.begin(), (*d)->left_out_lines.end());
  return lines;
}

support::Result<void> RealDos::damageFile(const std::string& dos_path, uint8_t bios_status) {
  const bool lettered = dos_path.size() >= 2 && dos_path[1] == ':';
  const char letter = lettered ? static_cast<char>(std::toupper(static_cast<unsigned char>(dos_path[0]))) : boot_letter_;
  const std::optional<sim::DiskImage>* disk = letter == 'A'   ? &bios_->disks().floppy()
                                              : letter == 'C' ? &bios_->disks().hardDisk()
                                                              : nullptr;
  if (disk == nullptr || !*disk) return support::failure(dos_path + ": drive " + std::string(1, letter) + ": has no image");
  const DriveKind kind = letter == 'A' ? DriveKind::floppy : DriveKind::hardDisk;
  const support::Result<std::vector<uint64_t>> lbas = fileSectors(**disk, kind, lettered ? dos_path.substr(2) : dos_path);
  if (!lbas.ok()) return lbas.failure();
  if (lbas->empty()) return support::failure(dos_path + ": the file is empty, it has no sectors");
  bios_->disks().setUnreadableSectors(letter == 'A' ? kFloppyDrive : kHardDiskDrive, {lbas->begin(), lbas->end()}, bios_status);
  return {};
}

RealDosResult RealDos::run(const sim::BootRunLimits& limits) {
  RealDosResult result = runOnce(limits);
  result.shellReached = result.reachedShell() || bios_->keyboard().lineWasWanted();
  // What the BIOS could not serve is often why: said with the end.
  if (!result.shellReached && !bios_->unsupportedCalls().empty())
    result.detail += " (BIOS calls answered unsupported: " + bios_->unsupportedSummary() + ")";
  return result;
}

std::string RealDos::cursorLine() const {
  return bios_->screen().lines()[static_cast<size_t>(bios_->screen().cursorRow())];
}

RealDosResult RealDos::runOnce(const sim::BootRunLimits& limits) {
  RealDosResult result;
  if (!started_) {
    result.detail = "the PC was not prepared";
    return result;
  }
  sim::FarCallResult r = cpu_->run(cs_, ip_, registers_, limits);
  if (r.stop == sim::CpuStop::serverStopped && bios_->keyboard().waitingWithNothingToType()) {
    const std::string at = cursorLine();
    result.end = isDosPrompt(at) ? RealDosEnd::atPrompt : RealDosEnd::waitingKey;
    result.detail = isDosPrompt(at) ? "the shell waits at its prompt" : "waiting for a key at \"" + at + "\"";
    return result;
  }
  if (r.stop == sim::CpuStop::timeLimit) {
    result.end = RealDosEnd::pcTimeLimit;
    result.detail = "the PC ran " + std::to_string(limits.virtualNs / 1'000'000'000) + " s of its time without waiting for a key " + r.detail;
    return result;
  }
  if (r.stop == sim::CpuStop::stopRequested) {
    result.end = RealDosEnd::stopRequested;
    result.detail = "stopped when asked " + r.detail;
    return result;
  }
  if (r.stop == sim::CpuStop::watchdog) {
    result.end = RealDosEnd::realTimeLimit;
    result.detail = "the run took " + std::to_string(limits.realMs / 1000) + " s of real time " + r.detail;
    return result;
  }
  result.end = RealDosEnd::stopped;
  std::string detail = sim::cpuStopName(r.stop);
  if (!bios_->stopReason().empty() && r.stop == sim::CpuStop::serverStopped) detail = bios_->stopReason();
  result.detail = detail + (r.detail.empty() ? "" : " " + r.detail);
  return result;
}

std::vector<std::string> RealDos::finish(std::set<std::string>* changed) {
  std::vector<std::string> problems;
  if (!started_) return problems;
  if (floppy_ && bios_->disks().floppy()) problems = copyBack(*floppy_, *bios_->disks().floppy(), changed);
  if (hard_disk_ && bios_->disks().hardDisk()) {
    std::vector<std::string> more = copyBack(*hard_disk_, *bios_->disks().hardDisk(), changed);
    problems.insert(problems.end(), more.begin(), more.end());
  }
  return problems;
}

}  // namespace boot
