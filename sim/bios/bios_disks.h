// The disks of INT 13h: a floppy at drive 00h and a hard disk at 80h, each
// an image held in memory, read and written by CHS and (the hard disk) by
// the extended LBA calls. Reads tell the processor that code may have
// changed under them. Sectors can be damaged, as on a worn medium: their
// reads fail with the BIOS's status for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/cpu/realmode_cpu.h"

namespace sim {

class Memory;

struct DiskGeometry {
  uint32_t cylinders = 80;
  uint32_t heads = 2;
  uint32_t sectors = 18;  // per track
  uint64_t totalSectors() const { return static_cast<uint64_t>(cylinders) * heads * sectors; }
};

constexpr uint32_t kDiskSectorBytes = 512;
// A 1.44 MB floppy; a hard disk of `bytes` with 16 heads and 63 sectors a track.
DiskGeometry floppyGeometry();
DiskGeometry hardDiskGeometry(uint64_t bytes);

struct DiskImage {
  DiskGeometry geometry;
  std::vector<uint8_t> bytes;  // geometry.totalSectors() * 512
  bool written = false;        // whether a write reached it
};

class BiosDisks {
 public:
  using CodeChanged = std::function<void(uint32_t linear, uint32_t bytes)>;
  BiosDisks(Memory& memory, CodeChanged code_changed) : memory_(memory), code_changed_(std::move(code_changed)) {}

  // Drive 00h and 80h; an empty optional takes the drive out.
  void setFloppy(std::optional<DiskImage> image) { floppy_ = std::move(image); }
  void setHardDisk(std::optional<DiskImage> image) { hard_disk_ = std::move(image); }
  const std::optional<DiskImage>& floppy() const { return floppy_; }
  // The floppy drive without a disk it can read (its door open): reads and
  // writes time out, as DOS then sees a drive that is not ready.
  void setFloppyNotReady(bool not_ready) { floppy_not_ready_ = not_ready; }
  const std::optional<DiskImage>& hardDisk() const { return hard_disk_; }
  // Sectors of drive 00h or 80h (LBAs) damaged from now on: a read that
  // reaches one fails with `status` (10h a bad CRC, 04h not found), the
  // sectors before it in the same call read; writes still go in. An empty
  // set mends the drive.
  void setUnreadableSectors(uint8_t drive, std::set<uint64_t> lbas, uint8_t status);

  // Where the diskette parameter table is (INT 1Eh's vector points there).
  static constexpr uint16_t kParameterTableOffset = 0xEFC7;
  void writeParameterTable();

  InterruptServer::Outcome serve(RealModeRegisters& registers, uint16_t& flags);
  uint64_t accesses() const { return accesses_; }

 private:
  using Outcome = InterruptServer::Outcome;
  // The status in AH, the drive's byte of the BIOS data area and the carry flag.
  Outcome finish(uint8_t number, RealModeRegisters& registers, uint16_t& flags, uint8_t status);
  // One function per group: the status calls, CHS transfers, the drive's
  // parameters and type, the extensions (the packet calls and 48h).
  Outcome serveStatus(uint8_t number, RealModeRegisters& registers, uint16_t& flags);
  Outcome serveChs(uint8_t number, DiskImage& disk, RealModeRegisters& registers, uint16_t& flags);
  Outcome serveParameters(uint8_t number, DiskImage& disk, RealModeRegisters& registers, uint16_t& flags);
  Outcome serveExtensions(uint8_t number, DiskImage& disk, RealModeRegisters& registers, uint16_t& flags);
  DiskImage* drive(uint8_t number);
  // Sectors between the image and memory: kOk, or the status of the
  // failure (past the end of the disk, a damaged sector); `done` gets how
  // many sectors went.
  uint8_t transfer(uint8_t number, DiskImage& disk, uint64_t lba, uint32_t count, uint32_t linear, bool write,
                   uint32_t& done);
  void setStatus(uint8_t drive, uint8_t status);

  Memory& memory_;
  CodeChanged code_changed_;
  std::optional<DiskImage> floppy_;
  std::optional<DiskImage> hard_disk_;
  uint64_t accesses_ = 0;
  bool floppy_not_ready_ = false;
  struct Damage {
    std::set<uint64_t> lbas;
    uint8_t status = 0;
  };
  Damage damage_[2];  // the floppy's, the hard disk's
};

}  // namespace sim
