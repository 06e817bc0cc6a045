#include "driver/image.h"

namespace driver {

namespace {
// Offsets the device header names for the two entries. In the real-mode file
// these are the addresses of the entry stubs; on the simulated PC DOS calls
// the entries directly, and only the header's bytes matter.
constexpr uint16_t kStrategyOffset = 0x1000;
constexpr uint16_t kInterruptOffset = 0x1010;
}  // namespace

DriverImage initialImage() {
  DriverImage im = {};

  DeviceHeader& h = im.header;
  h.nextDriver = 0xFFFFFFFFu;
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
  r.tocState = 0xFF;
  const uint8_t channels[8] = {0x00, 0xFF, 0x01, 0xFF, 0x02, 0x00, 0x03, 0x00};
  for (int i = 0; i < 8; ++i) r.audioChannelTable[i] = channels[i];

  DriveControlBlock& c = im.control;
  c.basePort = 0x300;
  c.dmaChannel = 3;
  c.controlPort = 0x302;
  c.statusPort = 0x301;
  c.dataPort = 0x300;
  c.replyPort = 0x300;
  c.controlIndex = 1;
  c.statusIndex = 2;
  c.dataIndex = 0;
  c.indexedAccess = 0;
  // Without /P: the indexed ports keep the card's factory base of 200h.
  c.windowPort = 0x200;
  c.indexPort = 0x203;

  InitState& i = im.init;
  i.speed = 2;
  i.nameLength = 8;
  return im;
}

}  // namespace driver
