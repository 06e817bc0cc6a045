// INT 13h in the BIOS's own words: its function numbers and status codes,
// and the two records its extensions (the Enhanced Disk Drive services,
// functions 41h-48h) read and fill in the caller's memory, as packed
// little-endian structs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {
namespace int13 {

enum class Function : uint8_t {
  reset = 0x00,
  lastStatus = 0x01,
  readSectors = 0x02,  // CHS in CX and DH, count in AL, buffer ES:BX
  writeSectors = 0x03,
  verifySectors = 0x04,
  driveParameters = 0x08,
  resetHardDisk = 0x0D,
  readyTest = 0x10,
  recalibrate = 0x11,
  diskType = 0x15,
  changeLine = 0x16,
  extensionsCheck = 0x41,  // BX 55AAh in, AA55h out
  extendedRead = 0x42,     // disk address packet at DS:SI
  extendedWrite = 0x43,
  extendedVerify = 0x44,
  extendedParameters = 0x48,  // drive parameters into DS:SI
};

// Status codes (AH, and the BIOS data area's last status).
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kBadCommand = 0x01;
constexpr uint8_t kSectorNotFound = 0x04;
constexpr uint8_t kBadCrc = 0x10;  // the sector's data did not check: a damaged medium
constexpr uint8_t kTimeOut = 0x80;  // the drive did not answer: not ready

// What 42h-44h transfer: `count` sectors from `lba` to or from the buffer.
struct __attribute__((packed)) DiskAddressPacket {
  uint8_t size;            // 00h 10h
  uint8_t reserved;        // 01h
  uint16_t count;          // 02h sectors; 0 when none were transferred
  uint16_t bufferOffset;   // 04h
  uint16_t bufferSegment;  // 06h
  uint64_t lba;            // 08h the first sector
};
static_assert(sizeof(DiskAddressPacket) == 16, "the packet of 42h is 16 bytes");
static_assert(offsetof(DiskAddressPacket, count) == 2 && offsetof(DiskAddressPacket, bufferOffset) == 4 &&
                  offsetof(DiskAddressPacket, lba) == 8,
              "the packet's fields");

// What 48h answers; the caller's first word says how many bytes it has room for.
struct __attribute__((packed)) DriveParameters {
  uint16_t size;             // 00h bytes filled
  uint16_t flags;            // 02h kGeometryValid
  uint32_t cylinders;        // 04h
  uint32_t heads;            // 08h
  uint32_t sectorsPerTrack;  // 0Ch
  uint64_t totalSectors;     // 10h
  uint16_t bytesPerSector;   // 18h
};
static_assert(sizeof(DriveParameters) == 0x1A, "the parameters of 48h as version 1.x fills them");
static_assert(offsetof(DriveParameters, cylinders) == 4 && offsetof(DriveParameters, totalSectors) == 16 &&
                  offsetof(DriveParameters, bytesPerSector) == 24,
              "the parameters' fields");
constexpr uint16_t kGeometryValid = 0x0002;  // DriveParameters::flags

}  // namespace int13
}  // namespace sim
