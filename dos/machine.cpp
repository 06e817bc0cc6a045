#include "dos/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "dos/critical_error.h"
#include "dos/dos_path.h"
#include "dos/file_time.h"
#include "dos/host_folder.h"
#include "sim/devices/machine.h"

namespace dos {

struct Machine::OpenFile {
  int fd = -1;
  uint8_t drive = 0;
  bool can_read = false;
  bool can_write = false;
  bool stamp_set = false;  // 5701h was used: close keeps that stamp
  PackedFileTime stamp;
};

struct Machine::Resolved {
  DosPath dos;
  HostEntry host;
};

namespace {

// A handler that keeps answering "retry" on a drive that stays broken would
// hang the program; DOS would wait for the user, here the call fails instead.
constexpr int kMaxCriticalRetries = 100;

DosError fromErrno(int e) {
  switch (e) {
    case ENOENT: return DosError::fileNotFound;
    case ENOTDIR: return DosError::pathNotFound;
    case EMFILE:
    case ENFILE: return DosError::tooManyOpenFiles;
    case EXDEV: return DosError::notSameDevice;
    default: return DosError::accessDenied;
  }
}

Machine* booted = nullptr;

// A PC without drives or cards: every file call fails. Built on first use,
// so that a call made while other files' globals are still being
// constructed finds it ready, and a program that boots its own PC first
// never builds a second.
Machine& emptyMachine() {
  static sim::Machine pc{std::vector<sim::CardSlotConfig>{}};
  static Machine empty(pc, PcDescription{});
  return empty;
}

}  // namespace

Machine& machine() { return booted != nullptr ? *booted : emptyMachine(); }
void boot(Machine* m) { booted = m; }
DosCalls& calls() { return machine(); }

Machine::Machine(sim::Machine& pc, PcDescription description) : pc_(pc), description_(std::move(description)) {
  current_drive_ = description_.current_drive;
  sysvars_ = sysvarsLayoutFor(description_.version);
  handles_.resize(kMaxOpenHandles);
  refreshTables();
}

Machine::~Machine() {
  for (auto& h : handles_)
    if (h && h->fd >= 0) ::close(h->fd);
  if (booted == this) booted = nullptr;
}

sim::Memory& Machine::memory() { return pc_.memory(); }
sim::IsaBus& Machine::bus() { return pc_.bus(); }
sim::Clock& Machine::clock() { return pc_.clock(); }

void Machine::refreshTables() {
  std::array<std::string, 26> paths;
  for (uint8_t d = 0; d < 26; ++d) {
    DosPath p;
    p.drive = d;
    p.components = current_dirs_[d];
    paths[d] = p.text();
  }
  writeSysvars(pc_.memory(), sysvars_, description_, paths);
}

Status Machine::checkFaults(uint8_t drive, Access access) {
  DriveFaults& f = description_.drive(drive).faults;
  for (int attempt = 0; attempt <= kMaxCriticalRetries; ++attempt) {
    bool strikes = f.not_ready;
    if (!strikes && access == Access::readData && f.failing_reads > 0) {
      if (f.reads_before_failure > 0) {
        --f.reads_before_failure;
      } else {
        --f.failing_reads;
        strikes = true;
      }
    }
    if (!strikes && access == Access::writeData && f.failing_writes > 0) {
      if (f.writes_before_failure > 0) {
        --f.writes_before_failure;
      } else {
        --f.failing_writes;
        strikes = true;
      }
    }
    if (!strikes) return Status{};
    const uint8_t code = f.not_ready ? 2 : f.critical_error;
    const int ax = criticalAxForDrive(drive, access == Access::writeData, access != Access::directory);
    CriticalErrorReport report = raiseCriticalError(code, ax, 0, 0);
    if (report.outcome == CriticalOutcome::retry) continue;
    // The call fails with the handler's number; 0 would read as success, so
    // it fails with the error's own code instead.
    if (report.hardretn_called && report.hardretn_result != 0)
      return Status{static_cast<DosError>(report.hardretn_result)};
    return Status{errorForCriticalCode(code)};
  }
  return Status{errorForCriticalCode(f.not_ready ? 2 : f.critical_error)};
}

Result<Machine::Resolved> Machine::resolve(std::string_view path) {
  using R = Result<Resolved>;
  Result<DosPath> parsed = parseDosPath(path, current_drive_, current_dirs_);
  if (!parsed) return R::failure(parsed.error);
  const DriveDescription& d = description_.drive(parsed.value.drive);
  if (!d.in_use || parsed.value.drive >= description_.lastdrive_count) return R::failure(DosError::pathNotFound);
  if (d.host_folder.empty()) return R::failure(DosError::pathNotFound);
  if (Status s = checkFaults(parsed.value.drive, Access::directory); !s) return R::failure(s.error);
  Result<HostEntry> host = findOnHost(d.host_folder, parsed.value.components);
  if (!host) return R::failure(host.error);
  Resolved r;
  r.dos = parsed.value;
  r.host = host.value;
  return R::success(r);
}

Result<std::string> Machine::hostPath(std::string_view dos_path) {
  Result<Resolved> r = resolve(dos_path);
  if (!r) return Result<std::string>::failure(r.error);
  return Result<std::string>::success(r.value.host.host_path);
}

uint8_t Machine::selectDrive(uint8_t drive) {
  if (drive < description_.lastdrive_count && description_.drive(drive).in_use) current_drive_ = drive;
  return description_.lastdrive_count;
}

namespace {

// DOS's FAT16 ends at 65524 clusters of at most 64 sectors, so 36h can
// never report more than about 2 GB however large the disk is.
constexpr uint64_t kBytesPerSector = 512;
constexpr uint64_t kMaxClusters = 65524;

uint64_t sectorsPerCluster(uint64_t total_bytes) {
  uint64_t sectors_per_cluster = 1;
  while (sectors_per_cluster < 64 && total_bytes / (kBytesPerSector * sectors_per_cluster) > kMaxClusters)
    sectors_per_cluster *= 2;
  return sectors_per_cluster;
}

struct DriveSpace {
  bool known = false;  // a drive without a folder and without a size has none
  uint64_t free_bytes = 0;
  uint64_t total_bytes = 0;
};

DriveSpace driveSpace(const DriveDescription& d) {
  DriveSpace space;
  struct statvfs vfs {};
  const bool host_known = !d.host_folder.empty() && ::statvfs(d.host_folder.c_str(), &vfs) == 0;
  if (host_known) {
    space.free_bytes = uint64_t{vfs.f_bavail} * vfs.f_frsize;
    space.total_bytes = uint64_t{vfs.f_blocks} * vfs.f_frsize;
  }
  if (d.free_bytes) space.free_bytes = *d.free_bytes;
  if (d.total_bytes) space.total_bytes = *d.total_bytes;
  space.known = host_known || d.free_bytes.has_value();
  space.total_bytes = std::max(space.total_bytes, space.free_bytes);
  return space;
}

uint64_t roundUp(uint64_t bytes, uint64_t unit) { return (bytes + unit - 1) / unit * unit; }

uint64_t hostFileSize(const std::string& host_path) {
  struct stat st {};
  return ::lstat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

uint64_t fdFileSize(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace

uint64_t Machine::clusterBytes(uint8_t drive) const {
  return kBytesPerSector * sectorsPerCluster(driveSpace(description_.drive(drive)).total_bytes);
}

uint64_t Machine::reachableEnd(uint8_t drive, uint64_t old_size) const {
  const std::optional<uint64_t>& free_bytes = description_.drive(drive).free_bytes;
  if (!free_bytes) return UINT64_MAX;
  const uint64_t cluster = clusterBytes(drive);
  return roundUp(old_size, cluster) + *free_bytes / cluster * cluster;
}

void Machine::accountGrowth(uint8_t drive, uint64_t old_size, uint64_t new_size) {
  std::optional<uint64_t>& free_bytes = description_.drive(drive).free_bytes;
  if (!free_bytes) return;  // the host's own free space follows by itself
  const uint64_t cluster = clusterBytes(drive);
  const uint64_t before = roundUp(old_size, cluster), after = roundUp(new_size, cluster);
  if (after >= before) *free_bytes -= std::min(*free_bytes, after - before);
  else *free_bytes += before - after;
}

FreeSpace Machine::freeSpace(uint8_t drive) {
  FreeSpace invalid;
  const uint8_t index = drive == 0 ? current_drive_ : static_cast<uint8_t>(drive - 1);
  if (index >= description_.lastdrive_count) return invalid;
  const DriveDescription& d = description_.drive(index);
  if (!d.in_use) return invalid;
  const DriveSpace space = driveSpace(d);
  if (!space.known) return invalid;
  if (Status s = checkFaults(index, Access::directory); !s) return invalid;

  const uint64_t sectors_per_cluster = sectorsPerCluster(space.total_bytes);
  const uint64_t cluster_bytes = kBytesPerSector * sectors_per_cluster;
  const uint64_t total_clusters = std::min(space.total_bytes / cluster_bytes, kMaxClusters);
  FreeSpace out;
  out.sectors_per_cluster = static_cast<uint16_t>(sectors_per_cluster);
  out.bytes_per_sector = static_cast<uint16_t>(kBytesPerSector);
  out.total_clusters = static_cast<uint16_t>(total_clusters);
  out.available_clusters = static_cast<uint16_t>(std::min(space.free_bytes / cluster_bytes, total_clusters));
  return out;
}

Status Machine::changeDirectory(std::string_view path) {
  Result<Resolved> r = resolve(path);
  if (!r) return Status{r.error};
  if (!r.value.host.exists || !r.value.host.is_directory) return Status{DosError::pathNotFound};
  current_dirs_[r.value.dos.drive] = r.value.dos.components;
  refreshTables();
  return Status{};
}

Result<std::string> Machine::currentDirectory(uint8_t drive) const {
  const uint8_t index = drive == 0 ? current_drive_ : static_cast<uint8_t>(drive - 1);
  if (index >= description_.lastdrive_count || !description_.drive(index).in_use)
    return Result<std::string>::failure(DosError::invalidDrive);
  DosPath p;
  p.drive = index;
  p.components = current_dirs_[index];
  return Result<std::string>::success(p.text().substr(3));
}

Status Machine::makeDirectory(std::string_view path) {
  Result<Resolved> r = resolve(path);
  if (!r) return Status{r.error};
  if (r.value.host.exists || r.value.dos.components.empty()) return Status{DosError::accessDenied};
  // A directory takes a cluster of its own; a full disk has none to give.
  if (reachableEnd(r.value.dos.drive, 0) == 0) return Status{DosError::accessDenied};
  if (::mkdir(r.value.host.host_path.c_str(), 0777) != 0) return Status{fromErrno(errno)};
  accountGrowth(r.value.dos.drive, 0, 1);
  return Status{};
}

Status Machine::removeDirectory(std::string_view path) {
  Result<Resolved> r = resolve(path);
  if (!r) return Status{r.error};
  if (!r.value.host.exists || !r.value.host.is_directory) return Status{DosError::pathNotFound};
  // DOS refuses to remove a drive's current directory, and of course the root.
  if (r.value.dos.components.empty() || r.value.dos.components == current_dirs_[r.value.dos.drive])
    return Status{DosError::accessDenied};
  if (::rmdir(r.value.host.host_path.c_str()) != 0) return Status{DosError::accessDenied};
  accountGrowth(r.value.dos.drive, 1, 0);
  return Status{};
}

Result<Handle> Machine::allocate(int fd, uint8_t drive, bool can_read, bool can_write) {
  for (int h = 5; h < kMaxOpenHandles; ++h) {
    if (handles_[h]) continue;
    handles_[h] = std::make_unique<OpenFile>();
    handles_[h]->fd = fd;
    handles_[h]->drive = drive;
    handles_[h]->can_read = can_read;
    handles_[h]->can_write = can_write;
    return Result<Handle>::success(h);
  }
  ::close(fd);
  return Result<Handle>::failure(DosError::tooManyOpenFiles);
}

Result<Handle> Machine::create(std::string_view path) {
  using R = Result<Handle>;
  Result<Resolved> r = resolve(path);
  if (!r) return R::failure(r.error);
  if (r.value.dos.components.empty() || r.value.host.is_directory) return R::failure(DosError::accessDenied);
  const uint64_t old_size = hostFileSize(r.value.host.host_path);
  int fd = ::open(r.value.host.host_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return R::failure(fromErrno(errno));
  accountGrowth(r.value.dos.drive, old_size, 0);
  return allocate(fd, r.value.dos.drive, true, true);
}

Result<Handle> Machine::open(std::string_view path, OpenAccess access) {
  using R = Result<Handle>;
  if (static_cast<uint8_t>(access) > 2) return R::failure(DosError::invalidAccessCode);
  Result<Resolved> r = resolve(path);
  if (!r) return R::failure(r.error);
  if (!r.value.host.exists) return R::failure(DosError::fileNotFound);
  if (r.value.host.is_directory) return R::failure(DosError::accessDenied);
  const int flags = access == OpenAccess::read ? O_RDONLY : access == OpenAccess::write ? O_WRONLY : O_RDWR;
  int fd = ::open(r.value.host.host_path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return R::failure(fromErrno(errno));
  return allocate(fd, r.value.dos.drive, access != OpenAccess::write, access != OpenAccess::read);
}

Machine::OpenFile* Machine::lookup(Handle handle) {
  if (handle < 0 || handle >= kMaxOpenHandles) return nullptr;
  return handles_[handle].get();
}

int Machine::openHandleCount() const {
  return static_cast<int>(std::count_if(handles_.begin(), handles_.end(), [](const auto& h) { return h != nullptr; }));
}

Status Machine::close(Handle handle) {
  OpenFile* f = lookup(handle);
  if (f == nullptr) return Status{DosError::invalidHandle};
  if (f->stamp_set) {
    if (std::optional<std::time_t> t = unpackFileTime(f->stamp)) {
      timespec times[2] = {{*t, 0}, {*t, 0}};
      ::futimens(f->fd, times);
    }
  }
  ::close(f->fd);
  handles_[handle].reset();
  return Status{};
}

Result<uint32_t> Machine::read(Handle handle, void* buffer, uint32_t count_bytes) {
  using R = Result<uint32_t>;
  OpenFile* f = lookup(handle);
  if (f == nullptr) return R::failure(DosError::invalidHandle);
  if (!f->can_read) return R::failure(DosError::accessDenied);
  if (count_bytes == 0) return R::success(0);
  if (Status s = checkFaults(f->drive, Access::readData); !s) return R::failure(s.error);
  ssize_t n = ::read(f->fd, buffer, count_bytes);
  if (n < 0) return R::failure(DosError::accessDenied);
  return R::success(static_cast<uint32_t>(n));
}

Result<uint32_t> Machine::write(Handle handle, const void* buffer, uint32_t count_bytes) {
  using R = Result<uint32_t>;
  OpenFile* f = lookup(handle);
  if (f == nullptr) return R::failure(DosError::invalidHandle);
  if (!f->can_write) return R::failure(DosError::accessDenied);
  if (Status s = checkFaults(f->drive, Access::writeData); !s) return R::failure(s.error);
  const off_t at = ::lseek(f->fd, 0, SEEK_CUR);
  if (at < 0) return R::failure(DosError::accessDenied);
  const uint64_t here = static_cast<uint64_t>(at);
  const uint64_t old_size = fdFileSize(f->fd);
  const uint64_t reach = std::max(reachableEnd(f->drive, old_size), old_size);
  if (count_bytes == 0) {
    if (here > reach || ::ftruncate(f->fd, at) != 0) return R::failure(DosError::accessDenied);
    accountGrowth(f->drive, old_size, here);
    return R::success(0);
  }
  // A full disk is no error to DOS: the call answers fewer bytes than asked,
  // as many as the clusters left can take.
  const uint64_t room = reach > here ? reach - here : 0;
  const uint32_t fits = static_cast<uint32_t>(std::min<uint64_t>(count_bytes, room));
  if (fits == 0) return R::success(0);
  ssize_t n = ::write(f->fd, buffer, fits);
  if (n < 0) return errno == ENOSPC ? R::success(0) : R::failure(DosError::accessDenied);
  accountGrowth(f->drive, old_size, fdFileSize(f->fd));
  return R::success(static_cast<uint32_t>(n));
}

Status Machine::remove(std::string_view path) {
  Result<Resolved> r = resolve(path);
  if (!r) return Status{r.error};
  if (!r.value.host.exists) return Status{DosError::fileNotFound};
  if (r.value.host.is_directory) return Status{DosError::accessDenied};
  const uint64_t old_size = hostFileSize(r.value.host.host_path);
  if (::unlink(r.value.host.host_path.c_str()) != 0) return Status{fromErrno(errno)};
  accountGrowth(r.value.dos.drive, old_size, 0);
  return Status{};
}

Result<uint32_t> Machine::seek(Handle handle, int32_t offset, SeekOrigin origin) {
  using R = Result<uint32_t>;
  OpenFile* f = lookup(handle);
  if (f == nullptr) return R::failure(DosError::invalidHandle);
  const int whence = origin == SeekOrigin::start ? SEEK_SET : origin == SeekOrigin::current ? SEEK_CUR : SEEK_END;
  if (origin == SeekOrigin::start && offset < 0) return R::failure(DosError::invalidFunction);
  off_t at = ::lseek(f->fd, offset, whence);
  if (at < 0 || at > static_cast<off_t>(UINT32_MAX)) return R::failure(DosError::invalidFunction);
  return R::success(static_cast<uint32_t>(at));
}

Status Machine::rename(std::string_view from, std::string_view to) {
  Result<Resolved> a = resolve(from);
  if (!a) return Status{a.error};
  if (!a.value.host.exists) return Status{DosError::fileNotFound};
  if (a.value.dos.components.empty()) return Status{DosError::accessDenied};
  Result<Resolved> b = resolve(to);
  if (!b) return Status{b.error};
  if (a.value.dos.drive != b.value.dos.drive) return Status{DosError::notSameDevice};
  if (b.value.host.exists || b.value.dos.components.empty()) return Status{DosError::accessDenied};
  if (::rename(a.value.host.host_path.c_str(), b.value.host.host_path.c_str()) != 0)
    return Status{fromErrno(errno)};
  return Status{};
}

Result<PackedFileTime> Machine::fileTime(Handle handle) {
  using R = Result<PackedFileTime>;
  OpenFile* f = lookup(handle);
  if (f == nullptr) return R::failure(DosError::invalidHandle);
  if (f->stamp_set) return R::success(f->stamp);
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return R::failure(DosError::accessDenied);
  return R::success(packFileTime(st.st_mtime));
}

Status Machine::setFileTime(Handle handle, PackedFileTime stamp) {
  OpenFile* f = lookup(handle);
  if (f == nullptr) return Status{DosError::invalidHandle};
  std::optional<std::time_t> t = unpackFileTime(stamp);
  if (!t) return Status{DosError::invalidData};
  timespec times[2] = {{*t, 0}, {*t, 0}};
  if (::futimens(f->fd, times) != 0) return Status{DosError::accessDenied};
  f->stamp = stamp;
  f->stamp_set = true;
  return Status{};
}

}  // namespace dos
