// The header a DOS device driver begins with: DOS links it into its chain of
// devices, finds a character device by its name, and calls the strategy and
// interrupt entries at the two offsets it gives. A CD-ROM driver's header has
// three more fields, which the CD-ROM extension program reads and writes.
// The layout is the DOS device driver interface's, little-endian.
//
// Freestanding: the driver's real-mode build includes it.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace dosdev {

struct __attribute__((packed)) DeviceHeader {
  uint32_t nextDriver;    // 00h far link to the next header, filled in by DOS; FFFFFFFFh ends the chain
  uint16_t attributes;    // 04h kAttribute... bits
  uint16_t strategy;      // 06h offset of the strategy entry
  uint16_t interrupt;     // 08h offset of the interrupt entry
  char name[8];           // 0Ah character device name, blank padded
  uint16_t reserved;      // 12h CD-ROM: reserved, 0
  uint8_t driveLetter;    // 14h CD-ROM: written by the extension program, 1 is A:
  uint8_t unitCount;      // 15h CD-ROM: number of units
};
static_assert(offsetof(DeviceHeader, attributes) == 0x04, "attributes at 04h");
static_assert(offsetof(DeviceHeader, strategy) == 0x06, "strategy entry at 06h");
static_assert(offsetof(DeviceHeader, interrupt) == 0x08, "interrupt entry at 08h");
static_assert(offsetof(DeviceHeader, name) == 0x0A, "name at 0Ah");
static_assert(offsetof(DeviceHeader, reserved) == 0x12, "CD-ROM fields from 12h");
static_assert(offsetof(DeviceHeader, driveLetter) == 0x14, "drive letter at 14h");
static_assert(offsetof(DeviceHeader, unitCount) == 0x15, "units at 15h");
static_assert(sizeof(DeviceHeader) == 22, "a CD-ROM device header is 22 bytes");

// What every DOS device header has: the fields before the CD-ROM ones.
constexpr size_t kDosDeviceHeaderBytes = offsetof(DeviceHeader, reserved);
constexpr uint32_t kEndOfChain = 0xFFFFFFFFu;

// Attribute bits.
constexpr uint16_t kAttributeCharacterDevice = 0x8000;
constexpr uint16_t kAttributeIoctl = 0x4000;            // IOCTL INPUT and OUTPUT served
constexpr uint16_t kAttributeOpenCloseRemovable = 0x0800;  // DEVICE OPEN, DEVICE CLOSE, REMOVABLE MEDIA served

}  // namespace dosdev
