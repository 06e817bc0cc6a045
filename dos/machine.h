// The DOS of the simulated PC, as the installer reaches it through int 21h.
//
// Each drive letter is a host folder. DOS paths are resolved inside their
// drive's folder and never outside it: ".." stops at the drive's root, and a
// name that leads out (a symbolic link to elsewhere) is refused. DOS's own
// tables that programs read in memory (the list of lists, the current
// directory structures) are laid out in the simulated first megabyte as the
// DOS version lays them out. Faults from the description (a drive that is
// not ready, reads that fail) raise critical errors inside the failing call,
// as DOS does.
//
// DOS runs on a simulated PC it is given (sim::Machine): its tables live in
// that PC's memory, its ports are that PC's bus, its time is that PC's clock.
// The PC a description describes, with DOS on it, is a DescribedPc
// (dos/described_pc.h). The machine the installer talks to is `machine()`;
// tests boot their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_calls.h"
#include "dos/dos_error.h"
#include "dos/far_address.h"
#include "dos/pc_description.h"
#include "dos/sysvars.h"

namespace sim {
class Clock;
class IsaBus;
class Machine;
class Memory;
}

namespace dos {

constexpr int kMaxOpenHandles = 20;  // FILES=20

class Machine : public DosCalls {
 public:
  // DOS on `pc` as `description` sets it up; `pc` must outlive it.
  Machine(sim::Machine& pc, PcDescription description);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The calls of DosCalls (dos/dos_calls.h), answered from the host folders.
  DosVersion version() const override { return description_.version; }
  uint8_t currentDrive() const override { return current_drive_; }
  uint8_t selectDrive(uint8_t drive) override;
  FreeSpace freeSpace(uint8_t drive) override;
  Status changeDirectory(std::string_view path) override;
  Result<std::string> currentDirectory(uint8_t drive) const override;
  Status makeDirectory(std::string_view path) override;
  Status removeDirectory(std::string_view path) override;
  Result<Handle> create(std::string_view path) override;
  Result<Handle> open(std::string_view path, OpenAccess access) override;
  Status close(Handle handle) override;
  Result<uint32_t> read(Handle handle, void* buffer, uint32_t count_bytes) override;
  Result<uint32_t> write(Handle handle, const void* buffer, uint32_t count_bytes) override;
  Status remove(std::string_view path) override;
  Result<uint32_t> seek(Handle handle, int32_t offset, SeekOrigin origin) override;
  FarAddress listOfLists() const override { return sysvars_.list_of_lists; }
  Status rename(std::string_view from, std::string_view to) override;
  Result<PackedFileTime> fileTime(Handle handle) override;
  Status setFileTime(Handle handle, PackedFileTime stamp) override;

  // What a DOS path names on the host (tests, and the installer's messages).
  Result<std::string> hostPath(std::string_view dos_path);
  const PcDescription& description() const { return description_; }
  DriveFaults& faults(uint8_t drive) { return description_.drive(drive).faults; }
  // The PC DOS runs on, with its cards and drives.
  sim::Machine& pc() { return pc_; }
  sim::Memory& memory();
  sim::IsaBus& bus();
  sim::Clock& clock();
  const SysvarsLayout& sysvars() const { return sysvars_; }
  int openHandleCount() const;

 private:
  struct OpenFile;
  struct Resolved;
  enum class Access { directory, readData, writeData };

  Result<Resolved> resolve(std::string_view path);
  // Raises the drive's pending fault, if any, as a critical error; retries
  // while the handler asks for it.
  Status checkFaults(uint8_t drive, Access access);
  OpenFile* lookup(Handle handle);
  // Bytes of one allocation unit of `drive`, as function 36h describes it.
  uint64_t clusterBytes(uint8_t drive) const;
  // A file of `drive` went from `old_size` to `new_size` bytes: the free
  // space the description gives follows, a cluster at a time.
  void accountGrowth(uint8_t drive, uint64_t old_size, uint64_t new_size);
  // How far a file of `old_size` bytes may reach: its own clusters and every
  // free one (no limit where the host's own space decides).
  uint64_t reachableEnd(uint8_t drive, uint64_t old_size) const;
  Result<Handle> allocate(int fd, uint8_t drive, bool can_read, bool can_write);
  void refreshTables();

  sim::Machine& pc_;
  PcDescription description_;
  uint8_t current_drive_ = 2;
  std::array<std::vector<std::string>, 26> current_dirs_;  // upper-case components
  SysvarsLayout sysvars_;
  std::vector<std::unique_ptr<OpenFile>> handles_;
};

// The machine DOS calls go to (also `calls()` on Linux). Until one is
// booted it is a PC without drives.
Machine& machine();
// Makes `m` the machine of `machine()`; null goes back to the empty PC.
void boot(Machine* m);

}  // namespace dos
