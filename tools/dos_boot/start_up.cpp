#include "tools/dos_boot/start_up.h"

#include <algorithm>

#include "dos/file_stream.h"
#include "disk_info/install_dat_parser.h"
#include "disk_info/program_path.h"
#include "sim/disc/disc_image.h"
#include "tools/dos_boot/autoexec_bat.h"
#include "tools/dos_boot/device_loading.h"
#include "tools/dos_boot/dos_dir.h"
#include "tools/dos_boot/memory_map.h"

namespace dosboot {

namespace {

constexpr uint8_t kDriveC = 2;
constexpr char kDefaultLastdrive = 'E';

// A path in CONFIG.SYS or AUTOEXEC.BAT without a drive is on the boot
// drive, from its root (DOS's current directory while it starts).
std::string onBootDrive(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path;
  return "C:" + std::string(path.empty() || path[0] != '\\' ? "\\" : "") + path;
}

void lineError(std::ostream& screen, int number) { screen << "Error in CONFIG.SYS line " << number << "\n"; }

bool readWholeFile(const std::string& dosPath, std::vector<uint8_t>& bytes) {
  dos::File* f = dos::fopen(dosPath.c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[4096];
  size_t n;
  while ((n = dos::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = dos::ferror(f) != 0;
  dos::fclose(f);
  return !failed;
}

}  // namespace

struct StartUp::Drive {
  std::unique_ptr<tools::Session> session;
  std::unique_ptr<CdromFiles> files;
};

StartUp::StartUp() = default;

StartUp::~StartUp() {
  drives_.clear();
  residents_.clear();
  if (pc_ && &dos::machine() == &pc_->dos()) dos::boot(nullptr);
}

support::Result<void> checkStartDrive(const dos::PcDescription& description, const std::string& pc_file) {
  const dos::DriveDescription& c = description.drive(kDriveC);
  if (c.in_use && !c.host_folder.empty()) return {};
  return support::failure(pc_file +
                          ": the PC has no drive C: with a folder, so there is no C:\\CONFIG.SYS or C:\\AUTOEXEC.BAT to start from");
}

support::Result<void> StartUp::loadDescription(const StartOptions& options, std::ostream& errors) {
  support::Result<dos::PcDescription> d = dos::loadPcDescription(options.pcFile);
  if (!d.ok()) return d.failure();
  if (support::Result<void> startable = checkStartDrive(*d, options.pcFile); !startable.ok()) return startable;
  std::shared_ptr<sim::Disc> disc;
  if (!options.discPath.empty()) {
    support::Result<sim::OpenedDisc> opened = sim::openDiscImage(options.discPath);
    if (!opened.ok()) return support::failure(opened.error());  // the error names the image
    if (!opened->notice.empty()) errors << "dos-boot: " << opened->notice << "\n";
    disc = std::move(opened->disc);
  }
  for (uint8_t i = 0; i < 26; ++i) letters_.inUse[i] = d->drive(i).in_use;
  // DOS gives A: and B: to the floppy drives whatever the PC has (one
  // drive answers to both letters), so hard disks and others start at C:.
  letters_.inUse[0] = letters_.inUse[1] = true;
  // DOS starts with its current directory at the root of the boot drive.
  d->current_drive = kDriveC;
  pc_ = std::make_unique<dos::DescribedPc>(std::move(*d));
  dos::boot(&pc_->dos());
  if (options.audioOut && pc_->pc().cardCount() > 0) options.audioOut->connect(pc_->pc().drive());
  // The disc goes into the drive behind the first card the description names.
  if (disc && pc_->pc().cardCount() > 0) pc_->pc().drive().insertDisc(std::move(disc));
  next_free_segment_ = kFirstFreeSegment;
  return {};
}

// The distribution is where the installer was started from: INSTALL.DAT
// there names the extension program second.
void StartUp::readExtensionProgramName() {
  const support::Result<ProgramPlace> place = splitProgramPath(pc_->dos().description().program_path.c_str());
  if (!place.ok()) return;
  const InstallDatParse dat = readInstallDat(place->drive + place->directory);
  if (dat.ok() && !dat.contents.files[1].empty()) {
    extension_program_ = dat.contents.files[1];
    extension_named_ = true;
  }
}

// The file's text. A missing file is an empty one, as DOS starts without
// it; so is one that is there but cannot be read, which the screen says.
std::string StartUp::readSystemFile(const char* path, std::ostream& screen) {
  dos::File* f = dos::fopen(path, "rt");
  if (!f) {
    const dos::DosError e = dos::lastOpenError();
    if (e == dos::DosError::fileNotFound || e == dos::DosError::pathNotFound) return "";
    screen << "dos-boot: " << path << " cannot be read (" << dos::describe(e) << "); start-up goes on without it\n";
    unreadable_ = true;
    return "";
  }
  std::string text;
  for (int c; (c = dos::fgetc(f)) != dos::kEof;) text += static_cast<char>(c);
  const bool failed = dos::ferror(f) != 0;
  dos::fclose(f);
  if (failed) {
    screen << "dos-boot: " << path << " cannot be read (a read error part-way); start-up goes on without it\n";
    unreadable_ = true;
    return "";
  }
  return text;
}

void StartUp::runConfig(const ConfigPlan& plan, std::ostream& screen) {
  if (plan.menu) {
    screen << "\n  Startup Menu\n  ============\n\n";
    for (size_t i = 0; i < plan.menu->items.size(); ++i)
      screen << "  " << i + 1 << ". " << plan.menu->items[i].text << "\n";
    screen << "\n  Enter a choice: " << plan.choice << "\n\n";
  }
  char lastdrive = kDefaultLastdrive;
  for (const ConfigLine& line : plan.lines) {
    switch (line.kind) {
      case ConfigKind::device: runDeviceLine(line, screen); break;
      case ConfigKind::lastdrive: lastdrive = line.lastdrive; break;
      case ConfigKind::passedOver: break;
      case ConfigKind::unrecognized:
        screen << "Unrecognized command in CONFIG.SYS\n";
        lineError(screen, line.number);
        break;
      case ConfigKind::badValue: lineError(screen, line.number); break;
    }
  }
  // DOS never has fewer letters than the drives it already has.
  for (int i = 25; i >= 0; --i) {
    if (letters_.inUse[i]) {
      lastdrive = std::max(lastdrive, static_cast<char>('A' + i));
      break;
    }
  }
  letters_.lastdrive = lastdrive;
}

void StartUp::runDeviceLine(const ConfigLine& line, std::ostream& screen) {
  std::vector<uint8_t> file;
  if (!readWholeFile(onBootDrive(line.path), file)) {
    screen << "Bad or missing " << line.path << "\n";
    lineError(screen, line.number);
    return;
  }
  DeviceLoad load = loadDevice(pc_->pc().pc(), file, line.deviceText, next_free_segment_, kDriversEndSegment);
  screen << load.report;
  switch (load.outcome) {
    case DeviceLoad::Outcome::installed:
      next_free_segment_ = load.endSegment;
      chain_.add(pc_->pc().pc().memory(), InstalledDriver{line.path, line.number, load.driver.get()});
      residents_.push_back(std::move(load.driver));
      break;
    case DeviceLoad::Outcome::dropped:
      break;  // the driver said why, if it wanted to; DOS says nothing
    case DeviceLoad::Outcome::notADriver:
      screen << "dos-boot: " << line.path << " is not a device driver: " << load.why << "; it is not loaded\n";
      break;
    case DeviceLoad::Outcome::stopped:
    case DeviceLoad::Outcome::noRoom:
      screen << "dos-boot: " << line.path << " stopped: " << load.why << "; it is not loaded\n";
      break;
  }
}

bool StartUp::programExists(const std::string& program, const std::string& path) {
  std::vector<std::string> places;
  if (program.find_first_of("\\:") != std::string::npos) {
    places.push_back(onBootDrive(program));
  } else {
    places.push_back("C:\\" + program);
    size_t at = 0;
    while (at <= path.size()) {
      size_t end = path.find(';', at);
      if (end == std::string::npos) end = path.size();
      std::string dir = path.substr(at, end - at);
      if (!dir.empty()) places.push_back(onBootDrive(dir + (dir.back() == '\\' ? "" : "\\") + program));
      at = end + 1;
    }
  }
  const size_t slash = program.find_last_of("\\:");
  const bool hasExtension = program.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
  for (const std::string& p : places) {
    for (const char* ext : {"", ".COM", ".EXE", ".BAT"}) {
      if (hasExtension != (*ext == '\0')) continue;
      dos::Result<dos::Handle> h = pc_->dos().open(p + ext, dos::OpenAccess::read);
      if (h.ok()) {
        (void)pc_->dos().close(h.value);
        return true;
      }
    }
  }
  return false;
}

void StartUp::startExtension(const std::string& arguments, std::ostream& screen) {
  if (extension_ran_) {
    screen << "CD-ROM Extensions already installed\n";
    return;
  }
  extension_ran_ = true;
  ExtensionRun run = runExtension(extension_program_, arguments, chain_, pc_->pc().pc().memory(), letters_);
  for (const std::string& l : run.screen) screen << l << "\n";
  extension_ok_ = run.allServed;
  cdrom_letters_ = run.drives;
}

void StartUp::runAutoexec(const std::string& configBlock, std::ostream& screen) {
  const std::string text = readSystemFile("C:\\AUTOEXEC.BAT", screen);
  Environment env;
  env["COMSPEC"] = "C:\\COMMAND.COM";
  if (!configBlock.empty()) env["CONFIG"] = configBlock;
  for (const BatchStep& step : runBatch(text, env)) {
    if (step.kind == BatchStep::Kind::show) {
      screen << step.text << "\n";
    } else if (namesProgram(step.program, extension_program_) ||
               (!extension_named_ && namesProgram(step.program, kOwnExtensionProgram))) {
      if (!extension_named_ && namesProgram(step.program, kOwnExtensionProgram)) extension_program_ = kOwnExtensionProgram;
      if (!programExists(step.program, step.path))
        screen << "Bad command or file name\n";
      else
        startExtension(step.arguments, screen);
    }
  }
}

bool StartUp::showDirectories(std::ostream& screen) {
  bool ok = true;
  for (std::unique_ptr<Drive>& d : drives_) {
    const char letter = d->files->letter();
    screen << "\n" << kBootPrompt << "dir " << letter << ":\\\n";
    CdromListing l = d->files->list("/");
    if (!l.ok()) {
      screen << l.message << "\n";
      ok = false;
      continue;
    }
    DirView view;
    view.letter = letter;
    view.volumeLabel = l.volumeLabel;
    view.directory = std::string(1, letter) + ":\\";
    view.entries = l.entries;
    screen << formatDir(view);
  }
  return ok;
}

StartResult StartUp::run(const StartOptions& options, std::ostream& screen, std::ostream& errors) {
  if (support::Result<void> loaded = loadDescription(options, errors); !loaded.ok()) {
    errors << "dos-boot: " << loaded.error() << "\n";
    return StartResult::badInput;
  }
  const std::string configText = readSystemFile("C:\\CONFIG.SYS", screen);
  const support::Result<ConfigPlan> plan = planConfig(configText, options.configBlock);
  if (!plan.ok()) {
    errors << "dos-boot: " << plan.error() << "\n";
    return StartResult::badInput;
  }
  runConfig(plan.value(), screen);
  readExtensionProgramName();
  runAutoexec(configVariable(plan.value()), screen);
  if (!extension_ran_) {
    errors << "dos-boot: C:\\AUTOEXEC.BAT did not start the CD-ROM extension program " << extension_program_
           << ", so the CD-ROM drive has no drive letter\n";
    return StartResult::failed;
  }
  for (const CdromLetter& cd : cdrom_letters_) {
    auto it = std::find_if(residents_.begin(), residents_.end(),
                           [&cd](const std::unique_ptr<hostplatform::BinaryDriver>& r) { return r.get() == cd.driver->driver; });
    if (it == residents_.end()) continue;  // a second letter for a driver that already has one
    auto drive = std::make_unique<Drive>();
    hostplatform::BinaryDriver& driver = **it;
    drive->session = std::make_unique<tools::Session>(pc_->sharedPc(), std::move(*it));
    residents_.erase(it);
    drive->files = std::make_unique<CdromFiles>(cd.letter, *drive->session, driver, next_free_segment_);
    drives_.push_back(std::move(drive));
  }
  bool listed = true;
  if (pc_->pc().cardCount() > 0 && pc_->pc().drive().disc() != nullptr) listed = showDirectories(screen);
  if (!extension_ok_) {
    errors << "dos-boot: " << extension_program_ << " did not give every CD-ROM driver it names a drive letter\n";
    return StartResult::failed;
  }
  if (!listed || unreadable_) return StartResult::failed;
  return StartResult::ready;
}

std::vector<CdromFiles*> StartUp::cdromDrives() {
  std::vector<CdromFiles*> out;
  for (std::unique_ptr<Drive>& d : drives_) out.push_back(d->files.get());
  return out;
}

std::string StartUp::dosDriveLetters() const {
  std::string out;
  for (int i = 0; i < 26; ++i)
    if (pc_ && pc_->dos().description().drive(static_cast<uint8_t>(i)).in_use) out += static_cast<char>('A' + i);
  return out;
}

}  // namespace dosboot
