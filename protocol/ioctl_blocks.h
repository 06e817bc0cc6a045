// The control blocks of IOCTL INPUT and IOCTL OUTPUT, whose address the
// IOCTL request packet carries: byte 0 the function code, then each
// function's fields. The layouts are those of the CD-ROM extensions of the
// DOS device driver interface, little-endian. Like a request packet, a
// control block lies in the caller's memory: the driver reaches a field at
// offsetof(block, field) from the block's address.
//
// Freestanding: the driver's real-mode build includes it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "protocol/far_pointer.h"
#include "protocol/drive_commands.h"

namespace dosdev {

// IOCTL INPUT function codes; 2, 3 and 13 are answered as unknown.
enum class IoctlInput : uint8_t {
  deviceHeaderAddress = 0,
  locationOfHead = 1,
  audioChannelInfo = 4,
  readDriveBytes = 5,
  deviceStatus = 6,
  sectorSize = 7,
  volumeSize = 8,
  mediaChanged = 9,
  audioDiskInfo = 10,
  audioTrackInfo = 11,
  audioQChannelInfo = 12,
  upcCode = 14,
  audioStatusInfo = 15,
};

// IOCTL OUTPUT function codes.
enum class IoctlOutput : uint8_t {
  ejectDisk = 0,
  lockDoor = 1,
  resetDrive = 2,
  audioChannelControl = 3,
  writeControlString = 4,
  closeTray = 5,
};

// --- IOCTL INPUT ---------------------------------------------------------

struct __attribute__((packed)) DeviceHeaderAddressBlock {
  uint8_t code;
  FarPtr address;  // 01h
};
static_assert(offsetof(DeviceHeaderAddressBlock, address) == 1 && sizeof(DeviceHeaderAddressBlock) == 5, "code 0");

struct __attribute__((packed)) LocationOfHeadBlock {
  uint8_t code;
  uint8_t addressing;  // 01h in: Addressing
  uint32_t location;   // 02h out
};
static_assert(offsetof(LocationOfHeadBlock, location) == 2 && sizeof(LocationOfHeadBlock) == 6, "code 1");

// Input channel and volume for outputs 0 to 3, in that order; IOCTL OUTPUT
// code 3 takes the same eight bytes.
struct __attribute__((packed)) AudioChannels {
  uint8_t input0, volume0, input1, volume1, input2, volume2, input3, volume3;
};
static_assert(sizeof(AudioChannels) == 8, "four outputs");

struct __attribute__((packed)) AudioChannelInfoBlock {
  uint8_t code;
  AudioChannels channels;  // 01h out
};
static_assert(offsetof(AudioChannelInfoBlock, channels) == 1 && sizeof(AudioChannelInfoBlock) == 9, "code 4");

// The drive's identification: its length byte and the bytes after it, in
// the 128 bytes of room the block gives.
struct __attribute__((packed)) ReadDriveBytesBlock {
  uint8_t code;
  uint8_t length;      // 01h out
  uint8_t bytes[127];  // 02h out
};
static_assert(offsetof(ReadDriveBytesBlock, length) == 1 && sizeof(ReadDriveBytesBlock) == 129, "code 5");

struct __attribute__((packed)) DeviceStatusBlock {
  uint8_t code;
  uint32_t status;  // 01h out
};
static_assert(offsetof(DeviceStatusBlock, status) == 1 && sizeof(DeviceStatusBlock) == 5, "code 6");

// Device status bits.
constexpr uint32_t kDeviceDoorOpen = 0x0001;
constexpr uint32_t kDeviceDoorUnlocked = 0x0002;
constexpr uint32_t kDeviceNoDisc = 0x0800;
// Reported always: cooked and raw reads, data and audio, prefetching, audio
// channel control, HSG and Red Book addressing, and bit 10.
constexpr uint32_t kDeviceStatusAlways = 0x0794;

struct __attribute__((packed)) SectorSizeBlock {
  uint8_t code;
  uint8_t readMode;  // 01h in: ReadMode
  uint16_t size;     // 02h out
};
static_assert(offsetof(SectorSizeBlock, size) == 2 && sizeof(SectorSizeBlock) == 4, "code 7");

struct __attribute__((packed)) VolumeSizeBlock {
  uint8_t code;
  uint32_t size;  // 01h out: the last sector before the lead-out
};
static_assert(offsetof(VolumeSizeBlock, size) == 1 && sizeof(VolumeSizeBlock) == 5, "code 8");

struct __attribute__((packed)) MediaChangedBlock {
  uint8_t code;
  uint8_t media;  // 01h out
};
static_assert(offsetof(MediaChangedBlock, media) == 1 && sizeof(MediaChangedBlock) == 2, "code 9");

// The media byte.
constexpr uint8_t kMediaChanged = 0xFF;
constexpr uint8_t kMediaNotChanged = 1;
constexpr uint8_t kMediaDontKnow = 0;

struct __attribute__((packed)) AudioDiskInfoBlock {
  uint8_t code;
  uint8_t firstTrack;  // 01h out, binary
  uint8_t lastTrack;   // 02h out, binary
  uint32_t leadOut;    // 03h out, Red Book
};
static_assert(offsetof(AudioDiskInfoBlock, leadOut) == 3 && sizeof(AudioDiskInfoBlock) == 7, "code 10");

struct __attribute__((packed)) AudioTrackInfoBlock {
  uint8_t code;
  uint8_t track;      // 01h in, binary
  uint32_t start;     // 02h out, Red Book
  uint8_t controlAdr; // 06h out: CONTROL/ADR of the track's table-of-contents frame
};
static_assert(offsetof(AudioTrackInfoBlock, start) == 2 && offsetof(AudioTrackInfoBlock, controlAdr) == 6 &&
                  sizeof(AudioTrackInfoBlock) == 7,
              "code 11");

// Codes 12 and 14: a Q sub-channel frame's ten bytes after the code.
struct __attribute__((packed)) QFrameBlock {
  uint8_t code;
  uint8_t frame[drive::kQFrameBytes];  // 01h out
};
static_assert(offsetof(QFrameBlock, frame) == 1 && sizeof(QFrameBlock) == 11, "codes 12 and 14");

struct __attribute__((packed)) AudioStatusInfoBlock {
  uint8_t code;
  uint16_t status;  // 01h out: kAudioStatusPaused
  uint32_t start;   // 03h out, Red Book
  uint32_t end;     // 07h out, Red Book
};
static_assert(offsetof(AudioStatusInfoBlock, start) == 3 && offsetof(AudioStatusInfoBlock, end) == 7 &&
                  sizeof(AudioStatusInfoBlock) == 11,
              "code 15");

constexpr uint16_t kAudioStatusPaused = 0x0001;

// --- IOCTL OUTPUT --------------------------------------------------------

// Codes 0, 2 and 5: the code alone.
struct __attribute__((packed)) CodeOnlyBlock {
  uint8_t code;
};

struct __attribute__((packed)) LockDoorBlock {
  uint8_t code;
  uint8_t lock;  // 01h: 0 unlock, 1 lock
};
static_assert(offsetof(LockDoorBlock, lock) == 1 && sizeof(LockDoorBlock) == 2, "code 1");

struct __attribute__((packed)) AudioChannelControlBlock {
  uint8_t code;
  AudioChannels channels;  // 01h in
};
static_assert(offsetof(AudioChannelControlBlock, channels) == 1 && sizeof(AudioChannelControlBlock) == 9, "code 3");

// The count, then that many bytes for the drive.
struct __attribute__((packed)) WriteControlStringBlock {
  uint8_t code;
  uint16_t length;  // 01h in
};
static_assert(offsetof(WriteControlStringBlock, length) == 1, "code 4");

}  // namespace dosdev
