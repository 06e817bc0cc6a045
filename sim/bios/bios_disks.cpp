/*
 * Serves INT 13h calls against disk images held in memory. serve() picks the image from DL and
 * hands the call to one handler per group by the function in AH. CHS and packet calls both reduce
 * to a linear sector number and a linear address, which transfer() uses to copy between image and
 * memory. Most answers leave through finish(), so the status stored in the BIOS data area is there
 * for a later last-status call.
 */
#include "sim/bios/bios_disks.h"

#include <algorithm>
#include <cstddef>

#include "sim/bios/bios_data_area.h"
#include "sim/bios/int13_records.h"
#include "sim/cpu/register_parts.h"
#include "sim/pc/memory.h"

namespace sim {

namespace {

using int13::Function;
using int13::kBadCommand;
using int13::kOk;
using int13::kSectorNotFound;
using int13::kTimeOut;

constexpr uint8_t kHardDisk = 0x80;
constexpr uint8_t kFloppyTypeAnswer = 0x02;  // floppy with change line
constexpr uint8_t kHardDiskTypeAnswer = 0x03;
constexpr uint8_t k144MbDriveType = 0x04;
constexpr uint16_t kExtensionsSignature = 0x55AA;
constexpr uint16_t kExtensionsAnswer = 0xAA55;
constexpr uint8_t kExtensionsVersion = 0x21;
constexpr uint16_t kPacketCalls = 0x0001;  // 42h-44h, 47h, 48h
constexpr uint32_t kLastChsCylinder = 1023;

}  // namespace

DiskGeometry floppyGeometry() { return DiskGeometry{80, 2, 18}; }

// Rounds up to whole cylinders of 16 * 63 * 512 = 516,096 bytes, and to one at the least:
// 1,000,000 bytes give 2 cylinders, 0 bytes give 1. The image must be as long as the rounded
// geometry, since transfer() checks its range against the geometry and not against the vector.
DiskGeometry hardDiskGeometry(uint64_t bytes) {
  DiskGeometry g{0, 16, 63};
  const uint64_t per_cylinder = static_cast<uint64_t>(g.heads) * g.sectors * kDiskSectorBytes;
  g.cylinders = static_cast<uint32_t>(std::max<uint64_t>(1, (bytes + per_cylinder - 1) / per_cylinder));
  return g;
}

void BiosDisks::writeParameterTable() {
  // 1.44 MB: step rate and head unload, DMA, motor wait, 512-byte sectors,
  // 18 a track, gap, data length, format gap, fill byte, settle, motor start.
  static const uint8_t table[] = {0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B, 0xFF, 0x6C, 0xF6, 0x0F, 0x08};
  const uint32_t at = linearAddress(kBiosSegment, kParameterTableOffset);
  memory_.writeBlock(at, table, sizeof table);
  // A real-mode vector is four bytes with the offset in the low word, so 1Eh lies at 78h and its
  // segment at 7Ah.
  memory_.write16(0x1E * 4, kParameterTableOffset);
  memory_.write16(0x1E * 4 + 2, kBiosSegment);
}

DiskImage* BiosDisks::drive(uint8_t number) {
  if (number == 0 && floppy_) return &*floppy_;
  if (number == kHardDisk && hard_disk_) return &*hard_disk_;
  return nullptr;
}

// Bit 7 of the drive number chooses the byte, so a call to an absent drive such as 81h still
// records its status with the hard disk's.
void BiosDisks::setStatus(uint8_t drive, uint8_t status) {
  memory_.write8(drive & kHardDisk ? bda::kHardDiskStatus : bda::kFloppyStatus, status);
}

// Replaces the drive's whole set. The damage belongs to the drive and not to the image, so it
// stays when another image is put in.
void BiosDisks::setUnreadableSectors(uint8_t drive, std::set<uint64_t> lbas, uint8_t status) {
  Damage& d = damage_[drive & kHardDisk ? 1 : 0];
  d.lbas = std::move(lbas);
  d.status = status == kOk ? int13::kBadCrc : status;  // a damaged sector never reads well
}

// A range that runs past the end of the disk is refused whole, with nothing copied. A read stops
// before the first damaged sector: 5 sectors from LBA 10 with 12 damaged copy 10 and 11, set
// `done` to 2 and return the damage's status. Writes ignore the damage and leave it in place.
uint8_t BiosDisks::transfer(uint8_t number, DiskImage& disk, uint64_t lba, uint32_t count, uint32_t linear, bool write,
                            uint32_t& done) {
  done = 0;
  if (lba + count > disk.geometry.totalSectors()) return kSectorNotFound;
  const Damage& damage = damage_[number & kHardDisk ? 1 : 0];
  uint32_t good = count;
  if (!write) {
    // The set is ordered, so the first damaged sector at or after `lba` is the only one to check.
    const auto bad = damage.lbas.lower_bound(lba);
    if (bad != damage.lbas.end() && *bad < lba + count) good = static_cast<uint32_t>(*bad - lba);
  }
  const size_t offset = static_cast<size_t>(lba) * kDiskSectorBytes;
  const size_t bytes = static_cast<size_t>(good) * kDiskSectorBytes;
  if (write) {
    memory_.readBlock(linear, disk.bytes.data() + offset, bytes);
    disk.written = true;
  } else if (bytes > 0) {
    memory_.writeBlock(linear, disk.bytes.data() + offset, bytes);
    // Told after the copy, so that whoever listens finds the new bytes already in memory.
    if (code_changed_) code_changed_(linear, static_cast<uint32_t>(bytes));
  }
  done = good;
  return good == count ? kOk : damage.status;
}

// For answers whose AH is the status. Calls that return something else in AH, such as the disk
// type or the extensions version, set their registers and the carry flag themselves.
InterruptServer::Outcome BiosDisks::finish(uint8_t drive, RealModeRegisters& r, uint16_t& flags, uint8_t status) {
  setStatus(drive, status);
  setAh(r, status);
  if (status == kOk) {
    flags &= static_cast<uint16_t>(~kCarryFlag);
  } else {
    flags |= kCarryFlag;
  }
  return Outcome::served;
}

InterruptServer::Outcome BiosDisks::serve(RealModeRegisters& r, uint16_t& flags) {
  // Counted before any check, so status calls and failed calls count as well.
  ++accesses_;
  const uint8_t number = dl(r);
  DiskImage* disk = drive(number);
  if (disk == nullptr) return finish(number, r, flags, kBadCommand);
  switch (static_cast<Function>(ah(r))) {
    case Function::reset:
    case Function::lastStatus:
    case Function::resetHardDisk:
    case Function::readyTest:
    case Function::recalibrate:
    case Function::changeLine:
      return serveStatus(number, r, flags);
    case Function::readSectors:
    case Function::writeSectors:
    case Function::verifySectors:
      return serveChs(number, *disk, r, flags);
    case Function::driveParameters:
    case Function::diskType:
      return serveParameters(number, *disk, r, flags);
    case Function::extensionsCheck:
    case Function::extendedRead:
    case Function::extendedWrite:
    case Function::extendedVerify:
    case Function::extendedParameters:
      return serveExtensions(number, *disk, r, flags);
  }
  // Reached by a function number outside the enum, on a drive that is present; registers and flags
  // are as the caller left them.
  return Outcome::unsupported;
}

InterruptServer::Outcome BiosDisks::serveStatus(uint8_t number, RealModeRegisters& r, uint16_t& flags) {
  if (static_cast<Function>(ah(r)) == Function::lastStatus) {
    // Answers from the stored byte without finish(), so asking for the last status does not
    // replace it.
    setAh(r, memory_.read8(number & kHardDisk ? bda::kHardDiskStatus : bda::kFloppyStatus));
    return Outcome::served;
  }
  // Resets, the ready test, recalibration; the change line: the disk stays in.
  return finish(number, r, flags, kOk);
}

InterruptServer::Outcome BiosDisks::serveChs(uint8_t number, DiskImage& disk, RealModeRegisters& r, uint16_t& flags) {
  const DiskGeometry& g = disk.geometry;
  const Function function = static_cast<Function>(ah(r));
  // The cylinder has ten bits: CH holds the low eight, and bits 6-7 of CL move up to bits 8-9. The
  // other six bits of CL are the sector.
  const uint32_t cylinder = ch(r) | ((r.ecx & 0xC0) << 2);
  const uint32_t sector = r.ecx & 0x3F;
  const uint32_t head = dh(r);
  const uint32_t count = al(r);
  if (sector == 0 || sector > g.sectors || head >= g.heads || cylinder >= g.cylinders || count == 0) {
    setAl(r, 0);
    return finish(number, r, flags, kSectorNotFound);
  }
  if (!(number & kHardDisk) && floppy_not_ready_) {
    setAl(r, 0);
    return finish(number, r, flags, kTimeOut);
  }
  // Sectors count from 1, cylinders and heads from 0. On the floppy, cylinder 1, head 0, sector 1
  // is (1 * 2 + 0) * 18 + 1 - 1 = LBA 36.
  const uint64_t lba = (static_cast<uint64_t>(cylinder) * g.heads + head) * g.sectors + sector - 1;
  if (function == Function::verifySectors) return finish(number, r, flags, kOk);
  uint32_t done = 0;
  const uint8_t status = transfer(number, disk, lba, count, linearAddress(r.es, static_cast<uint16_t>(r.ebx)),
                                  function == Function::writeSectors, done);
  // On success AL still holds the count asked for; on failure it must say how many sectors arrived
  // before the bad one.
  if (status != kOk) setAl(r, static_cast<uint8_t>(done));
  return finish(number, r, flags, status);
}

InterruptServer::Outcome BiosDisks::serveParameters(uint8_t number, DiskImage& disk, RealModeRegisters& r, uint16_t& flags) {
  const DiskGeometry& g = disk.geometry;
  const bool hard_disk = number & kHardDisk;
  if (static_cast<Function>(ah(r)) == Function::diskType) {
    flags &= static_cast<uint16_t>(~kCarryFlag);
    if (hard_disk) {
      const uint64_t sectors = g.totalSectors();
      setAh(r, kHardDiskTypeAnswer);
      // The sector count goes out in CX:DX, high word first: 1,000,000 sectors (F4240h) give CX
      // 000Fh and DX 4240h.
      setLow16(r.ecx, static_cast<uint16_t>(sectors >> 16));
      setLow16(r.edx, static_cast<uint16_t>(sectors));
    } else {
      setAh(r, kFloppyTypeAnswer);
    }
    return Outcome::served;
  }
  // 08h: the last cylinder, sectors a track, the last head, the drives.
  const uint32_t last_cylinder = std::min<uint32_t>(g.cylinders - 1, kLastChsCylinder);
  // The reverse of the unpacking in serveChs(). The floppy's last cylinder 79 with 18 sectors
  // gives 4F12h; cylinder 1023 with 63 sectors fills every bit, FFFFh, which is why larger disks
  // are capped there.
  setLow16(r.ecx, static_cast<uint16_t>((last_cylinder & 0xFF) << 8 | ((last_cylinder >> 2) & 0xC0) | g.sectors));
  const uint8_t drives = hard_disk ? memory_.read8(bda::kHardDiskCount) : 1;
  setLow16(r.edx, static_cast<uint16_t>((g.heads - 1) << 8 | drives));
  if (!hard_disk) {
    r.ebx = (r.ebx & 0xFFFFFF00u) | k144MbDriveType;
    // ES:DI points at the table that writeParameterTable() puts in memory, so that must have run
    // before a program follows the pointer.
    r.es = kBiosSegment;
    setLow16(r.edi, kParameterTableOffset);
  }
  setAl(r, 0);
  return finish(number, r, flags, kOk);
}

InterruptServer::Outcome BiosDisks::serveExtensions(uint8_t number, DiskImage& disk, RealModeRegisters& r, uint16_t& flags) {
  if (!(number & kHardDisk)) return finish(number, r, flags, kBadCommand);
  const Function function = static_cast<Function>(ah(r));
  const uint32_t record = linearAddress(r.ds, static_cast<uint16_t>(r.esi));
  if (function == Function::extensionsCheck) {
    if (static_cast<uint16_t>(r.ebx) != kExtensionsSignature) return finish(number, r, flags, kBadCommand);
    setLow16(r.ebx, kExtensionsAnswer);
    setLow16(r.ecx, kPacketCalls);
    flags &= static_cast<uint16_t>(~kCarryFlag);
    setAh(r, kExtensionsVersion);
    return Outcome::served;
  }
  if (function == Function::extendedParameters) {
    // A caller with room for fewer than 26 bytes is refused before anything is written, as the
    // record is always filled whole.
    if (memory_.read16(record) < sizeof(int13::DriveParameters)) return finish(number, r, flags, kBadCommand);
    const DiskGeometry& g = disk.geometry;
    int13::DriveParameters p{};
    p.size = sizeof p;
    p.flags = int13::kGeometryValid;
    p.cylinders = g.cylinders;
    p.heads = g.heads;
    p.sectorsPerTrack = g.sectors;
    p.totalSectors = g.totalSectors();
    p.bytesPerSector = kDiskSectorBytes;
    memory_.writeBlock(record, reinterpret_cast<const uint8_t*>(&p), sizeof p);
    return finish(number, r, flags, kOk);
  }
  int13::DiskAddressPacket packet{};
  memory_.readBlock(record, reinterpret_cast<uint8_t*>(&packet), sizeof packet);
  if (function == Function::extendedVerify) return finish(number, r, flags, kOk);
  uint32_t done = 0;
  const uint8_t status = transfer(number, disk, packet.lba, packet.count,
                                  linearAddress(packet.bufferSegment, packet.bufferOffset),
                                  function == Function::extendedWrite, done);
  // Only the packet's count word is rewritten, with the sectors that went; after a success it
  // already holds that number.
  if (status != kOk) memory_.write16(record + offsetof(int13::DiskAddressPacket, count), static_cast<uint16_t>(done));
  return finish(number, r, flags, status);
}

}  // namespace sim
