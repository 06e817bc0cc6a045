// The driver's image: everything the driver keeps, laid out as DOS loads it.
//
// The device header is the first 22 bytes (a format DOS and the CD-ROM
// extension program read in place), followed by the request layer's record,
// the drive control layer's record, and last the initialisation record that
// DOS gets back after the first INIT (the break address is its first byte).
// Each layer owns one record; nothing is allocated.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver/platform/platform.h"
#include "protocol/card_registers.h"
#include "protocol/device_header.h"
#include "protocol/drive_commands.h"

namespace driver {

using platform::FarPtr;

using dosdev::DeviceHeader;

// A character device whose requests include IOCTL and DEVICE OPEN/CLOSE.
constexpr uint16_t kDeviceAttributes =
    dosdev::kAttributeCharacterDevice | dosdev::kAttributeIoctl | dosdev::kAttributeOpenCloseRemovable;
static_assert(kDeviceAttributes == 0xC800, "C800h");

// The card's settings without /P: and /X:. The indexed ports then keep the
// card's factory base of 200h.
constexpr uint16_t kDefaultBasePort = 0x300;
constexpr uint8_t kDefaultDmaChannel = 3;
constexpr uint16_t kFactoryIndexedBase = 0x200;
constexpr int kTocEntries = 102;

// tocState: whether tocTable holds the disc's table of contents.
constexpr uint8_t kTocValid = 0x00;
constexpr uint8_t kTocInvalid = 0xFF;

enum AudioState : uint8_t { audioStopped = 0, audioPlaying = 1, audioPaused = 2 };

// Request layer state: dispatch, audio play, media tracking, table of contents.
struct RequestState {
  FarPtr requestPtr;             // request being served, saved by the strategy entry
  uint16_t openCount;            // DEVICE OPEN +1, DEVICE CLOSE -1
  uint8_t audioState;            // AudioState
  uint8_t initDone;              // 1 once the first INIT was handed on
  uint32_t audioStart;           // HSG start of the last play, or the paused position
  uint32_t audioEnd;             // HSG one past the last sector of the last play
  // Media-state flags, all "changed" at load.
  uint8_t prefetchBlocked;
  uint8_t mediaChangedReport;
  uint8_t tocUnread;
  uint8_t tocState;              // kTocValid or kTocInvalid
  uint8_t audioChannelTable[8];  // input channel and volume for outputs 0..3; read in place by the control layer
  uint8_t muteMask;              // bit 1: output 0 silent, bit 0: output 1 silent
  uint8_t playBlock[6];          // start m s f, end m s f handed to the play service
  uint8_t qBuffer[drive::kQFrameBytes]; // Q frame target of table-of-contents and catalogue scans
  uint8_t tocTable[kTocEntries][drive::kQFrameBytes];
};

constexpr int kServiceCount = 0x22;
constexpr int kScratchBytes = 2356;
constexpr int kHeadPositionScratch = 16;  // 10 bytes used by the head-position query

// Drive control layer state.
struct DriveControlBlock {
  uint8_t scratchArea[kScratchBytes];
  uint16_t bufferOffset;
  uint16_t bufferSegment;
  uint8_t serviceNo;
  uint8_t subFunction;
  uint8_t minute;
  uint8_t second;
  uint8_t frame;
  uint8_t pad0;
  uint16_t sectorCount;
  uint16_t sectorsRequested;
  uint16_t sectorsDone;
  uint8_t commandPacket[7];
  uint8_t replyByte;
  uint16_t basePort;
  uint16_t pad1;
  uint32_t deadline;
  uint8_t dmaEnabled;
  uint8_t rawRead;
  uint8_t dmaChannel;
  uint8_t pad2;
  uint8_t dmaPorts[8];   // address, count, command, status, single mask, mode, flip-flop, page
  uint8_t dmaValues[4];  // mode, unmask, mask, terminal-count bit
  uint16_t controlPort;
  uint16_t statusPort;
  uint16_t dataPort;
  uint16_t replyPort;
  uint8_t controlIndex;
  uint8_t statusIndex;
  uint8_t dataIndex;
  uint8_t indexedAccess;  // 0 direct ("S-Mode"), 1 indexed ("P-Mode")
  uint16_t windowPort;
  uint16_t indexPort;
  uint8_t pioFallback;
  uint8_t pad3;
};

// Initialisation record: given back to DOS after the first INIT.
struct InitState {
  char nameCopy[9];         // device name for the report, 0-terminated
  uint8_t speed;            // 1, 2 or 3
  uint16_t nameLength;      // characters of the name to print
  uint8_t verbose;
  uint8_t pad;
  uint8_t identification[128];  // drive identification reply, zero at load
};

struct DriverImage {
  DeviceHeader header;
  uint8_t pad[2];
  RequestState request;
  DriveControlBlock control;
  InitState init;  // first byte not kept resident
};

constexpr uint16_t kBreakOffset = offsetof(DriverImage, init);

// Offsets the device header names for the two entries. In the real-mode file
// the linker puts the entry stubs there; on the simulated PC DOS calls the
// entries directly, and only the header's bytes matter.
constexpr uint16_t kStrategyOffset = 0x1000;
constexpr uint16_t kInterruptOffset = 0x1010;

// The image as it is in the driver file, before DOS runs INIT. Constant, so
// that the real-mode build can place it in the file as initialised data.
constexpr DriverImage initialImage() {
  DriverImage im = {};

  DeviceHeader& h = im.header;
  h.nextDriver = dosdev::kEndOfChain;
  h.attributes = kDeviceAttributes;
  h.strategy = kStrategyOffset;
  h.interrupt = kInterruptOffset;
  const char name[8] = {'K', 'O', 'R', 'V', 'E', 'X', ' ', ' '};
  for (int i = 0; i < 8; ++i) h.name[i] = name[i];
  h.reserved = 0;
  h.driveLetter = 0;
  h.unitCount = 1;

  RequestState& r = im.request;
  // Everything counts as changed until the drive has been asked.
  r.prefetchBlocked = 1;
  r.mediaChangedReport = 1;
  r.tocUnread = 1;
  r.tocState = kTocInvalid;
  const uint8_t channels[8] = {0x00, 0xFF, 0x01, 0xFF, 0x02, 0x00, 0x03, 0x00};
  for (int i = 0; i < 8; ++i) r.audioChannelTable[i] = channels[i];

  DriveControlBlock& c = im.control;
  c.basePort = kDefaultBasePort;
  c.dmaChannel = kDefaultDmaChannel;
  c.controlPort = kDefaultBasePort + card::kControlOffset;
  c.statusPort = kDefaultBasePort + card::kStatusOffset;
  c.dataPort = kDefaultBasePort + card::kDataOffset;
  c.replyPort = kDefaultBasePort + card::kDataOffset;
  c.controlIndex = card::kIndexLayouts[0].control;
  c.statusIndex = card::kIndexLayouts[0].status;
  c.dataIndex = card::kIndexLayouts[0].data;
  c.indexedAccess = 0;
  c.windowPort = kFactoryIndexedBase + card::kDataOffset;
  c.indexPort = kFactoryIndexedBase + card::kIndexOffset;

  InitState& i = im.init;
  i.speed = 2;
  i.nameLength = 8;
  return im;
}

// The loaded image.
inline DriverImage& image() { return *static_cast<DriverImage*>(platform::imageBase()); }
inline RequestState& requestState() { return image().request; }
inline DriveControlBlock& controlBlock() { return image().control; }
inline InitState& initState() { return image().init; }

}  // namespace driver
