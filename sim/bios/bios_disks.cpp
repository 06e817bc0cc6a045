#include "sim/bios/bios_disks.h"

#include <algorithm>
#include <cstring>

#include "sim/bios/bios_data_area.h"
#include "sim/cpu/register_parts.h"
#include "sim/pc/memory.h"

namespace sim {

namespace {
constexpr uint8_t kHardDisk = 0x80;
// Status codes of INT 13h.
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kBadCommand = 0x01;
constexpr uint8_t kSectorNotFound = 0x04;
constexpr uint8_t kTimeOut = 0x80;  // the drive did not answer: not ready
constexpr uint8_t kFloppyTypeAnswer = 0x02;  // floppy with change line
constexpr uint8_t kHardDiskTypeAnswer = 0x03;
constexpr uint8_t k144MbDriveType = 0x04;
constexpr uint16_t kExtensionsSignature = 0x55AA;

}  // namespace

DiskGeometry floppyGeometry() { return DiskGeometry{80, 2, 18}; }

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
  memory_.write16(0x1E * 4, kParameterTableOffset);
  memory_.write16(0x1E * 4 + 2, kBiosSegment);
}

DiskImage* BiosDisks::drive(uint8_t number) {
  if (number == 0 && floppy_) return &*floppy_;
  if (number == kHardDisk && hard_disk_) return &*hard_disk_;
  return nullptr;
}

void BiosDisks::setStatus(uint8_t drive, uint8_t status) {
  memory_.write8(drive & kHardDisk ? bda::kHardDiskStatus : bda::kFloppyStatus, status);
}

bool BiosDisks::transfer(DiskImage& disk, uint64_t lba, uint32_t count, uint32_t linear, bool write) {
  if (lba + count > disk.geometry.totalSectors()) return false;
  const size_t offset = static_cast<size_t>(lba) * kDiskSectorBytes;
  const size_t bytes = static_cast<size_t>(count) * kDiskSectorBytes;
  if (write) {
    memory_.readBlock(linear, disk.bytes.data() + offset, bytes);
    disk.written = true;
  } else {
    memory_.writeBlock(linear, disk.bytes.data() + offset, bytes);
    if (code_changed_) code_changed_(linear, static_cast<uint32_t>(bytes));
  }
  return true;
}

InterruptServer::Outcome BiosDisks::serve(RealModeRegisters& r, uint16_t& flags) {
  ++accesses_;
  const uint8_t function = ah(r);
  const uint8_t number = dl(r);
  DiskImage* disk = drive(number);
  auto finish = [&](uint8_t status) {
    setStatus(number, status);
    setAh(r, status);
    if (status == kOk) {
      flags &= static_cast<uint16_t>(~kCarryFlag);
    } else {
      flags |= kCarryFlag;
    }
    return InterruptServer::Outcome::served;
  };
  if (function == 0x08 && disk == nullptr) return finish(kBadCommand);
  if (disk == nullptr) return finish(kBadCommand);
  const DiskGeometry& g = disk->geometry;
  switch (function) {
    case 0x00:  // reset
    case 0x0D:
      return finish(kOk);
    case 0x01: {  // status of the last operation
      const uint8_t last = memory_.read8(number & kHardDisk ? bda::kHardDiskStatus : bda::kFloppyStatus);
      setAh(r, last);
      return InterruptServer::Outcome::served;
    }
    case 0x02:
    case 0x03:
    case 0x04: {
      const uint32_t cylinder = ch(r) | ((r.ecx & 0xC0) << 2);
      const uint32_t sector = r.ecx & 0x3F;
      const uint32_t head = dh(r);
      const uint32_t count = al(r);
      if (sector == 0 || sector > g.sectors || head >= g.heads || cylinder >= g.cylinders || count == 0) {
        setAl(r, 0);
        return finish(kSectorNotFound);
      }
      if (!(number & kHardDisk) && floppy_not_ready_) {
        setAl(r, 0);
        return finish(kTimeOut);
      }
      const uint64_t lba = (static_cast<uint64_t>(cylinder) * g.heads + head) * g.sectors + sector - 1;
      if (function != 0x04 && !transfer(*disk, lba, count, linearAddress(r.es, static_cast<uint16_t>(r.ebx)), function == 0x03)) {
        setAl(r, 0);
        return finish(kSectorNotFound);
      }
      return finish(kOk);
    }
    case 0x08: {
      const uint32_t last_cylinder = std::min<uint32_t>(g.cylinders - 1, 1023);
      setLow16(r.ecx, static_cast<uint16_t>((last_cylinder & 0xFF) << 8 | ((last_cylinder >> 2) & 0xC0) | g.sectors));
      const uint8_t drives = number & kHardDisk ? memory_.read8(bda::kHardDiskCount) : 1;
      setLow16(r.edx, static_cast<uint16_t>((g.heads - 1) << 8 | drives));
      if (!(number & kHardDisk)) {
        r.ebx = (r.ebx & 0xFFFFFF00u) | k144MbDriveType;
        r.es = kBiosSegment;
        setLow16(r.edi, kParameterTableOffset);
      }
      setAl(r, 0);
      return finish(kOk);
    }
    case 0x10:  // ready test
    case 0x11:  // recalibrate
      return finish(kOk);
    case 0x15:
      flags &= static_cast<uint16_t>(~kCarryFlag);
      if (number & kHardDisk) {
        const uint64_t sectors = g.totalSectors();
        setAh(r, kHardDiskTypeAnswer);
        setLow16(r.ecx, static_cast<uint16_t>(sectors >> 16));
        setLow16(r.edx, static_cast<uint16_t>(sectors));
      } else {
        setAh(r, kFloppyTypeAnswer);
      }
      return InterruptServer::Outcome::served;
    case 0x16:  // change line: the disk stays in
      return finish(kOk);
    case 0x41:
      if (!(number & kHardDisk) || static_cast<uint16_t>(r.ebx) != kExtensionsSignature) return finish(kBadCommand);
      setLow16(r.ebx, 0xAA55);
      setLow16(r.ecx, 0x0001);  // the packet calls
      flags &= static_cast<uint16_t>(~kCarryFlag);
      setAh(r, 0x21);
      return InterruptServer::Outcome::served;
    case 0x42:
    case 0x43:
    case 0x44: {
      if (!(number & kHardDisk)) return finish(kBadCommand);
      const uint32_t packet = linearAddress(r.ds, static_cast<uint16_t>(r.esi));
      const uint32_t count = memory_.read16(packet + 2);
      const uint16_t offset = memory_.read16(packet + 4);
      const uint16_t segment = memory_.read16(packet + 6);
      const uint64_t lba = memory_.read32(packet + 8) | static_cast<uint64_t>(memory_.read32(packet + 12)) << 32;
      if (function != 0x44 && !transfer(*disk, lba, count, linearAddress(segment, offset), function == 0x43)) {
        memory_.write16(packet + 2, 0);
        return finish(kSectorNotFound);
      }
      return finish(kOk);
    }
    case 0x48: {
      if (!(number & kHardDisk)) return finish(kBadCommand);
      const uint32_t buffer = linearAddress(r.ds, static_cast<uint16_t>(r.esi));
      if (memory_.read16(buffer) < 0x1A) return finish(kBadCommand);
      memory_.write16(buffer, 0x1A);
      memory_.write16(buffer + 2, 0x0002);  // the geometry is valid
      memory_.write32(buffer + 4, g.cylinders);
      memory_.write32(buffer + 8, g.heads);
      memory_.write32(buffer + 12, g.sectors);
      memory_.write32(buffer + 16, static_cast<uint32_t>(g.totalSectors()));
      memory_.write32(buffer + 20, static_cast<uint32_t>(g.totalSectors() >> 32));
      memory_.write16(buffer + 24, kDiskSectorBytes);
      return finish(kOk);
    }
    default:
      return InterruptServer::Outcome::unsupported;
  }
}

}  // namespace sim
