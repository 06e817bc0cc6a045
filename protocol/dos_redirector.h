// What DOS (3.1 and later) shares with a network redirector, and so with a
// CD-ROM extension program that gives a disc a drive letter through it: the
// list of lists' fields for the current directory structures, a current
// directory structure (CDS), a system file table entry (SFT), the fields of
// the swappable data area (SDA) the redirector reads, the 21-byte search
// block of find first / find next and the 32-byte directory entry DOS
// takes a found file from. The layouts are DOS 4.0 and later's, as Ralf
// Brown's interrupt list and the FreeDOS kernel (hdr/cds.h, hdr/sft.h,
// kernel.asm's internal data) lay them out: little-endian, packed.
//
// Freestanding: the real-mode programs include it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "protocol/far_pointer.h"

namespace dosdev {

// The redirector's functions: int 2Fh with AH = 11h and AL below.
enum RedirectorFunction : uint8_t {
  redirInstallCheck = 0x00,
  redirRemoveDirectory = 0x01,
  redirRemoveDirectoryOld = 0x02,
  redirMakeDirectory = 0x03,
  redirMakeDirectoryOld = 0x04,
  redirChangeDirectory = 0x05,
  redirClose = 0x06,
  redirCommit = 0x07,
  redirRead = 0x08,
  redirWrite = 0x09,
  redirLock = 0x0A,
  redirUnlock = 0x0B,
  redirDiskSpace = 0x0C,
  redirSetAttributes = 0x0E,
  redirGetAttributes = 0x0F,
  redirRename = 0x11,
  redirDelete = 0x13,
  redirOpen = 0x16,
  redirCreate = 0x17,
  redirCreateNoCds = 0x18,
  redirFindFirstNoCds = 0x19,
  redirFindFirst = 0x1B,
  redirFindNext = 0x1C,
  redirSeekFromEnd = 0x21,
  redirExtendedOpen = 0x2E,
  redirLargeDiskSpace = 0xA3,
};
constexpr uint8_t kRedirectorMultiplex = 0x11;

// DOS's error codes as a redirector answers them (AX with the carry set).
enum DosError : uint16_t {
  dosErrorInvalidFunction = 0x01,
  dosErrorFileNotFound = 0x02,
  dosErrorPathNotFound = 0x03,
  dosErrorAccessDenied = 0x05,
  dosErrorInvalidDrive = 0x0F,
  dosErrorNoMoreFiles = 0x12,
  // A device's error code n (the status word's low byte) is DOS error 13h + n;
  // code 0, the first, is a write to a write-protected medium.
  dosErrorFirstDevice = 0x13,
  dosErrorWriteProtected = 0x13,
  dosErrorNotReady = 0x15,
};

// The list of lists (int 21h 52h answers ES:BX at it); the fields a
// redirector reads, DOS 4.0 and later.
constexpr uint16_t kListCdsPointer = 0x16;  // DWORD: the array of CDSs
constexpr uint16_t kListLastDrive = 0x21;   // BYTE: LASTDRIVE, the CDSs in the array

// A current directory structure, one per letter up to LASTDRIVE.
struct __attribute__((packed)) CurrentDirectory {
  char path[67];           // 00h "D:\" and the current directory, ended by 0
  uint16_t flags;          // 43h kCds... bits
  FarPtr dpb;              // 45h the drive parameter block, 0 for a redirected drive
  uint16_t redirector[2];  // 49h the redirector's own (start cluster for a local drive)
  uint16_t userData;       // 4Dh FFFFh
  uint16_t rootOffset;     // 4Fh where the root's backslash is in `path` (2 for "D:\")
  uint8_t ifsType;         // 51h
  FarPtr ifs;              // 52h
  uint16_t fileSystemData; // 56h
};
static_assert(offsetof(CurrentDirectory, flags) == 0x43, "CDS flags at 43h");
static_assert(offsetof(CurrentDirectory, dpb) == 0x45, "CDS DPB at 45h");
static_assert(offsetof(CurrentDirectory, rootOffset) == 0x4F, "CDS root offset at 4Fh");
static_assert(sizeof(CurrentDirectory) == 88, "a DOS 4+ CDS is 88 bytes");

constexpr uint16_t kCdsNetwork = 0x8000;
constexpr uint16_t kCdsPhysical = 0x4000;
constexpr uint16_t kCdsJoined = 0x2000;
constexpr uint16_t kCdsSubst = 0x1000;
// Hidden from the redirector's assign list: set for CD-ROM drives.
constexpr uint16_t kCdsHiddenRedirected = 0x0080;

// A system file table entry: what DOS keeps of one open file.
struct __attribute__((packed)) SystemFileEntry {
  uint16_t handles;        // 00h handles referring to it; DOS counts opens, the redirector closes
  uint16_t openMode;       // 02h
  uint8_t attributes;      // 04h
  uint16_t flags;          // 05h kSft... bits, the drive in bits 0-5
  FarPtr device;           // 07h device header or DPB; a redirector's own
  uint16_t startCluster;   // 0Bh a redirector's own
  uint16_t time;           // 0Dh DOS file time
  uint16_t date;           // 0Fh DOS file date
  uint32_t size;           // 11h
  uint32_t position;       // 15h
  uint16_t relativeCluster;// 19h a redirector's own
  uint32_t directorySector;// 1Bh a redirector's own
  uint8_t directoryIndex;  // 1Fh
  char name[11];           // 20h blank-padded name and extension
  uint32_t shareLink;      // 2Bh SHARE's (a FAT32 kernel's start cluster); a redirector's own
  uint16_t machine;        // 2Fh
  uint16_t psp;            // 31h owner
  uint16_t shareOffset;    // 33h
  uint16_t lastCluster;    // 35h
  FarPtr ifs;              // 37h
};
static_assert(offsetof(SystemFileEntry, flags) == 0x05, "SFT flags at 05h");
static_assert(offsetof(SystemFileEntry, size) == 0x11, "SFT size at 11h");
static_assert(offsetof(SystemFileEntry, position) == 0x15, "SFT position at 15h");
static_assert(offsetof(SystemFileEntry, directorySector) == 0x1B, "SFT directory sector at 1Bh");
static_assert(offsetof(SystemFileEntry, name) == 0x20, "SFT name at 20h");
static_assert(offsetof(SystemFileEntry, shareLink) == 0x2B, "SFT 2Bh");
static_assert(sizeof(SystemFileEntry) == 0x3B, "a DOS 4+ SFT entry is 59 bytes");

constexpr uint16_t kSftRemote = 0x8000;
constexpr uint16_t kSftNotWritten = 0x0040;
constexpr uint16_t kSftDriveMask = 0x003F;
constexpr uint16_t kOpenAccessMask = 0x0003;  // 0 read, 1 write, 2 both

// The 21 bytes find first leaves for find next (int 21h 4Eh's DTA); bytes
// 0Dh on are the redirector's own.
struct __attribute__((packed)) SearchBlock {
  uint8_t drive;           // 00h bit 7: a redirected drive; bits 0-4 the drive
  char pattern[11];        // 01h the name and extension, '?' for any character
  uint8_t attributes;      // 0Ch the search's attributes
  uint16_t sectorIndex;    // 0Dh the next record's sector within the directory
  uint32_t directory;      // 0Fh the directory's first sector
  uint16_t recordOffset;   // 13h the next record's offset in its sector
};
static_assert(sizeof(SearchBlock) == 21, "the search block is 21 bytes");
constexpr uint8_t kSearchRemote = 0x80;

// A directory entry as DOS keeps one found (FAT's 32-byte record).
struct __attribute__((packed)) DirectoryEntry {
  char name[11];           // 00h
  uint8_t attributes;      // 0Bh
  uint8_t reserved[10];    // 0Ch
  uint16_t time;           // 16h
  uint16_t date;           // 18h
  uint16_t cluster;        // 1Ah
  uint32_t size;           // 1Ch
};
static_assert(sizeof(DirectoryEntry) == 32, "a directory entry is 32 bytes");

// File attributes.
constexpr uint8_t kAttributeReadOnly = 0x01;
constexpr uint8_t kAttributeHidden = 0x02;
constexpr uint8_t kAttributeSystem = 0x04;
constexpr uint8_t kAttributeVolume = 0x08;
constexpr uint8_t kAttributeDirectory = 0x10;
constexpr uint8_t kAttributeArchive = 0x20;

// The swappable data area (int 21h 5D06h answers DS:SI at it), up to the
// extended open's fields: the ones a redirector reads are named, the rest
// are DOS's own.
struct __attribute__((packed)) SwappableDataArea {
  uint8_t dosOwn00[0x0C];
  FarPtr dta;                       // 0Ch the current DTA
  uint8_t dosOwn10[0x9E - 0x10];
  char firstName[128];              // 9Eh the fully qualified name of the call
  char secondName[128];             // 11Eh a rename's new name
  SearchBlock searchBlock;          // 19Eh find first's block when DOS finds for itself
  DirectoryEntry foundEntry;        // 1B3h the entry found, right after it
  CurrentDirectory temporaryCds;    // 1D3h
  uint8_t dosOwn22B[0x24D - 0x22B];
  uint8_t searchAttributes;         // 24Dh
  uint8_t openMode;                 // 24Eh
  uint8_t dosOwn24F[0x282 - 0x24F];
  FarPtr currentCds;                // 282h the CDS of the call's drive
  uint8_t dosOwn286[0x2DD - 0x286];
  uint16_t extendedAction;          // 2DDh extended open's action
  uint16_t extendedAttributes;      // 2DFh
  uint16_t extendedMode;            // 2E1h
};
static_assert(offsetof(SwappableDataArea, dta) == 0x0C, "SDA DTA at 0Ch");
static_assert(offsetof(SwappableDataArea, firstName) == 0x9E, "SDA first name at 9Eh");
static_assert(offsetof(SwappableDataArea, searchBlock) == 0x19E, "SDA search block at 19Eh");
static_assert(offsetof(SwappableDataArea, foundEntry) == 0x1B3, "SDA found entry at 1B3h");
static_assert(offsetof(SwappableDataArea, searchAttributes) == 0x24D, "SDA search attributes at 24Dh");
static_assert(offsetof(SwappableDataArea, currentCds) == 0x282, "SDA current CDS at 282h");
static_assert(offsetof(SwappableDataArea, extendedAction) == 0x2DD, "SDA extended open action at 2DDh");
static_assert(sizeof(SwappableDataArea) == 0x2E3, "up to the extended open's mode");
constexpr uint16_t kSdaNameBytes = sizeof(SwappableDataArea::firstName);

// Extended open's action word: low nibble what to do when the file
// exists (1 open, 2 replace), high nibble when it does not (1 create).
constexpr uint16_t kActionIfExistsMask = 0x000F;
constexpr uint16_t kActionOpen = 0x0001;
constexpr uint16_t kActionIfMissingMask = 0x00F0;
// Extended open's answer in CX: the file was opened.
constexpr uint16_t kExtendedOpened = 1;

// The CD-ROM extension's own functions: int 2Fh with AH = 15h.
enum ExtensionFunction : uint8_t {
  extDriveCount = 0x00,
  extDriveDevices = 0x01,
  extAbsoluteRead = 0x08,
  extAbsoluteWrite = 0x09,
  extDriveCheck = 0x0B,
  extVersion = 0x0C,
  extDriveLetters = 0x0D,
  extDeviceRequest = 0x10,
};
constexpr uint8_t kExtensionMultiplex = 0x15;
constexpr uint16_t kDriveCheckSignature = 0xADAD;  // 150Bh's BX

// 1501h's list: a unit and its driver's header, for each drive.
struct __attribute__((packed)) DriveDevice {
  uint8_t unit;
  FarPtr header;
};
static_assert(sizeof(DriveDevice) == 5, "5 bytes a drive");

// DOS's critical error (int 2Fh 1206h, then int 24h): what the handler may
// answer, in AH with the area, and its answers.
constexpr uint8_t kCriticalMayFail = 0x08;
constexpr uint8_t kCriticalMayRetry = 0x10;
constexpr uint8_t kCriticalDataArea = 0x06;
enum CriticalAnswer : uint8_t { criticalIgnore = 0, criticalRetry = 1, criticalAbort = 2, criticalFail = 3 };

}  // namespace dosdev
