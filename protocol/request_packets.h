// The request packets DOS and the CD-ROM extension program hand a device
// driver: the header every request starts with, its status words, the
// command codes, and the fields from 0Dh on of each command this driver
// serves. The layouts are those of the DOS device driver interface with its
// CD-ROM extensions: little-endian, far pointers offset first.
//
// A packet lies in the caller's memory. The driver never dereferences one:
// it reaches a field at offsetof(packet, field) from the request's address.
// The simulated DOS builds packets from the same structs.
//
// Freestanding: the driver's real-mode build includes it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "protocol/far_pointer.h"

namespace dosdev {

// Command codes: DOS's 00h-10h and the CD-ROM extensions' 80h-89h.
enum Command : uint8_t {
  cmdInit = 0x00,
  cmdMediaCheck = 0x01,
  cmdBuildBpb = 0x02,
  cmdIoctlInput = 0x03,
  cmdInput = 0x04,
  cmdNondestructiveInput = 0x05,
  cmdInputStatus = 0x06,
  cmdInputFlush = 0x07,
  cmdOutput = 0x08,
  cmdOutputWithVerify = 0x09,
  cmdOutputStatus = 0x0A,
  cmdOutputFlush = 0x0B,
  cmdIoctlOutput = 0x0C,
  cmdDeviceOpen = 0x0D,
  cmdDeviceClose = 0x0E,
  cmdRemovableMedia = 0x0F,
  cmdOutputUntilBusy = 0x10,
  cmdReadLong = 0x80,
  cmdReadLongPrefetch = 0x82,
  cmdSeek = 0x83,
  cmdPlayAudio = 0x84,
  cmdStopAudio = 0x85,
  cmdWriteLong = 0x86,
  cmdWriteLongVerify = 0x87,
  cmdResumeAudio = 0x88,
  cmdDriveSpecific = 0x89,
};
// The last code of each range.
constexpr uint8_t kLastDosCommand = cmdOutputUntilBusy;
constexpr uint8_t kFirstCdromCommand = cmdReadLong;
constexpr uint8_t kLastCdromCommand = cmdDriveSpecific;

struct __attribute__((packed)) RequestHeader {
  uint8_t length;       // 00h bytes in the whole packet
  uint8_t unit;         // 01h sub-unit
  uint8_t command;      // 02h Command
  uint16_t status;      // 03h status word, written by the driver at completion
  uint8_t reserved[8];  // 05h
};
static_assert(offsetof(RequestHeader, command) == 0x02, "command code at 02h");
static_assert(offsetof(RequestHeader, status) == 0x03, "status word at 03h");
static_assert(sizeof(RequestHeader) == 0x0D, "command fields from 0Dh");

// Status words: bit 15 error, bit 9 busy, bit 8 done, and with bit 15 the
// error code in bits 0-7.
constexpr uint16_t kStatusErrorBit = 0x8000;
constexpr uint16_t kStatusBusyBit = 0x0200;
constexpr uint16_t kStatusDoneBit = 0x0100;
constexpr uint16_t kStatusErrorCodeMask = 0x00FF;

// Error codes.
enum DeviceError : uint8_t {
  errorNotReady = 0x02,
  errorUnknownCommand = 0x03,
  errorCrc = 0x04,
  errorSeek = 0x06,
  errorUnknownMedia = 0x07,
  errorSectorNotFound = 0x08,
  errorReadFault = 0x0B,
  errorGeneralFailure = 0x0C,
  errorInvalidDiskChange = 0x0F,
};
constexpr uint16_t errorStatus(DeviceError code) { return kStatusErrorBit | kStatusDoneBit | code; }
constexpr uint8_t errorCode(uint16_t status) { return static_cast<uint8_t>(status & kStatusErrorCodeMask); }

// The status words a request ends with.
constexpr uint16_t kStatusDone = kStatusDoneBit;
constexpr uint16_t kStatusDoneBusy = kStatusDoneBit | kStatusBusyBit;
constexpr uint16_t kStatusNotReady = errorStatus(errorNotReady);
constexpr uint16_t kStatusUnknownCommand = errorStatus(errorUnknownCommand);
constexpr uint16_t kStatusCrcError = errorStatus(errorCrc);
constexpr uint16_t kStatusSeekError = errorStatus(errorSeek);
constexpr uint16_t kStatusSectorNotFound = errorStatus(errorSectorNotFound);
constexpr uint16_t kStatusReadFault = errorStatus(errorReadFault);
constexpr uint16_t kStatusGeneralFailure = errorStatus(errorGeneralFailure);
constexpr uint16_t kStatusInvalidDiskChange = errorStatus(errorInvalidDiskChange);
// General failure, busy: a request refused while an audio play runs.
constexpr uint16_t kStatusBusyRefused = kStatusGeneralFailure | kStatusBusyBit;
static_assert(kStatusNotReady == 0x8102 && kStatusBusyRefused == 0x830C, "status words as DOS reads them");

// INIT (00h).
struct __attribute__((packed)) InitRequest {
  RequestHeader header;
  uint8_t units;                 // 0Dh answered: 0
  FarPtr breakAddress; // 0Eh answered: the first byte DOS may take back
  FarPtr commandLine;  // 12h the text after DEVICE=, ended by CR or LF
  uint8_t driveNumber;           // 16h answered: 0
};
static_assert(offsetof(InitRequest, units) == 0x0D, "units at 0Dh");
static_assert(offsetof(InitRequest, breakAddress) == 0x0E, "break address at 0Eh");
static_assert(offsetof(InitRequest, commandLine) == 0x12, "command line at 12h");
static_assert(offsetof(InitRequest, driveNumber) == 0x16, "drive number at 16h");
static_assert(sizeof(InitRequest) == 0x17, "INIT packet");

// IOCTL INPUT (03h) and IOCTL OUTPUT (0Ch).
struct __attribute__((packed)) IoctlRequest {
  RequestHeader header;
  uint8_t mediaDescriptor;          // 0Dh not read
  FarPtr transferAddress; // 0Eh the control block
  uint16_t transferCount;           // 12h the control block's size; not read
  uint16_t startSector;             // 14h not read
  FarPtr volumeId;        // 16h not read
};
static_assert(offsetof(IoctlRequest, transferAddress) == 0x0E, "control block at 0Eh");
static_assert(offsetof(IoctlRequest, transferCount) == 0x12, "transfer count at 12h");
static_assert(offsetof(IoctlRequest, volumeId) == 0x16, "volume id at 16h");
static_assert(sizeof(IoctlRequest) == 0x1A, "IOCTL packet");

// The two addressing modes of the CD-ROM requests (and of the head location
// IOCTL), and the two data read modes (and those of the sector size IOCTL).
enum class Addressing : uint8_t { hsg = 0, redBook = 1 };
enum class ReadMode : uint8_t { cooked = 0, raw = 1 };

// READ LONG (80h) and READ LONG PREFETCH (82h); SEEK (83h) has the same
// layout and reads only the addressing mode and the start.
struct __attribute__((packed)) ReadLongRequest {
  RequestHeader header;
  uint8_t addressing;               // 0Dh Addressing
  FarPtr transferAddress; // 0Eh the caller's buffer
  uint16_t sectorCount;             // 12h
  uint32_t startSector;             // 14h HSG sector or Red Book address
  uint8_t readMode;                 // 18h ReadMode
  uint8_t interleaveSize;           // 19h not read
  uint8_t interleaveSkip;           // 1Ah not read
};
static_assert(offsetof(ReadLongRequest, addressing) == 0x0D, "addressing mode at 0Dh");
static_assert(offsetof(ReadLongRequest, transferAddress) == 0x0E, "transfer address at 0Eh");
static_assert(offsetof(ReadLongRequest, sectorCount) == 0x12, "sector count at 12h");
static_assert(offsetof(ReadLongRequest, startSector) == 0x14, "starting sector at 14h");
static_assert(offsetof(ReadLongRequest, readMode) == 0x18, "data read mode at 18h");
static_assert(sizeof(ReadLongRequest) == 0x1B, "READ LONG packet");

// PLAY AUDIO (84h).
struct __attribute__((packed)) PlayAudioRequest {
  RequestHeader header;
  uint8_t addressing;    // 0Dh Addressing
  uint32_t startSector;  // 0Eh HSG sector or Red Book address
  uint32_t sectorCount;  // 12h sectors to play
};
static_assert(offsetof(PlayAudioRequest, addressing) == 0x0D, "addressing mode at 0Dh");
static_assert(offsetof(PlayAudioRequest, startSector) == 0x0E, "starting sector at 0Eh");
static_assert(offsetof(PlayAudioRequest, sectorCount) == 0x12, "sector count at 12h");
static_assert(sizeof(PlayAudioRequest) == 0x16, "PLAY AUDIO packet");

}  // namespace dosdev
