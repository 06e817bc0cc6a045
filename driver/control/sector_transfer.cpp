#include "driver/control/sector_transfer.h"

#include "driver/control/dma_setup.h"
#include "driver/control/drive_service.h"
#include "driver/control/msf.h"
#include "driver/control/port_protocol.h"
#include "driver/control/tick_deadline.h"
#include "driver/image.h"
#include "driver/platform/platform.h"
#include "protocol/drive_commands.h"

namespace driver {

namespace {

constexpr uint32_t kDmaPageBytes = 0x10000;
constexpr uint32_t kTerminalCountPolls = 65536;

DRIVER_INLINE void writeSyncField(platform::FarPtr at) {
  for (uint16_t i = 0; i < cd::kSyncBytes; ++i) {
    const bool edge = (i == 0 || i == cd::kSyncBytes - 1);
    platform::poke8(platform::farAdd(at, i), edge ? 0x00 : 0xFF);
  }
}

// The first sector address after minute:second:frame; false past 99:59:74.
DRIVER_INLINE bool advanceAddress(DriveControlBlock& block) {
  if (++block.frame < cd::kFramesPerSecond) return true;
  block.frame = 0;
  if (++block.second < cd::kSecondsPerMinute) return true;
  block.second = 0;
  return ++block.minute < cd::kMinutesLimit;
}

DRIVER_INLINE void advanceBuffer(DriveControlBlock& block, uint16_t sector_bytes) {
  const uint32_t next = static_cast<uint32_t>(block.bufferOffset) + sector_bytes;
  block.bufferOffset = static_cast<uint16_t>(next);
  if (next > 0xFFFF) block.bufferSegment = static_cast<uint16_t>(block.bufferSegment + 0x1000);
}

}  // namespace

uint8_t failureOfStatusByte(uint8_t status) {
  switch (status >> 4) {
    case 2:
      return errDataError;
    case 3:
      return errNoResponse;
    default:
      return errDriveError;
  }
}

DRIVER_INLINE TransferOutcome dmaTransfer(uint8_t page, uint16_t address, uint32_t count_bytes) {
  const DriveControlBlock& block = controlBlock();
  const uint8_t* ports = block.dmaPorts;
  const uint8_t* values = block.dmaValues;

  platform::disableInterrupts();
  platform::outb(ports[dmaFlipFlopPort], 0x00);
  (void)platform::inb(ports[dmaStatusPort]);  // clears a terminal count left from before
  platform::outb(ports[dmaCommandPort], 0x00);
  platform::outb(ports[dmaModePort], values[dmaModeValue]);

  uint16_t base = address;
  uint32_t count = count_bytes;
  if (isWordDmaChannel(block.dmaChannel)) {
    // The second controller counts words: it takes bits 1-16 of the physical
    // address, and its page register supplies bits 17-23.
    base = static_cast<uint16_t>(((page & 1u) << 15) | (address >> 1));
    page = static_cast<uint8_t>(page & 0xFE);
    count /= 2;
  }
  const uint16_t last = static_cast<uint16_t>(count - 1);
  platform::outb(ports[dmaPagePort], page);
  platform::outb(ports[dmaAddressPort], static_cast<uint8_t>(base));
  platform::outb(ports[dmaAddressPort], static_cast<uint8_t>(base >> 8));
  platform::outb(ports[dmaCountPort], static_cast<uint8_t>(last));
  platform::outb(ports[dmaCountPort], static_cast<uint8_t>(last >> 8));
  platform::enableInterrupts();
  platform::outb(ports[dmaSingleMaskPort], values[dmaUnmaskValue]);

  for (uint32_t poll = 0; poll < kTerminalCountPolls; ++poll) {
    if ((platform::inb(ports[dmaStatusPort]) & values[dmaTerminalCountBit]) != 0) return TransferOutcome::done;
  }
  platform::outb(ports[dmaSingleMaskPort], values[dmaMaskValue]);
  return TransferOutcome::failed;
}

DRIVER_INLINE TransferOutcome transferSector() {
  const DriveControlBlock& block = controlBlock();
  // With the offset below 16 a whole sector fits without wrapping inside
  // the segment.
  platform::FarPtr buffer = platform::farPtr(static_cast<uint16_t>(block.bufferSegment + (block.bufferOffset >> 4)),
                                             block.bufferOffset & 0x0F);
  uint16_t size_bytes = cd::kCookedSectorBytes;
  if (block.rawRead != 0) {
    writeSyncField(buffer);
    buffer = platform::farAdd(buffer, cd::kSyncBytes);
    size_bytes = kRawFromDriveBytes;
  }

  if (block.dmaEnabled == 0 || block.pioFallback != 0) {
    platform::insb(selectDataForRead(), buffer, size_bytes);
    return TransferOutcome::done;
  }

  const uint32_t physical = ((static_cast<uint32_t>(buffer.segment) << 4) + buffer.offset) & 0xFFFFF;
  const uint8_t page = static_cast<uint8_t>(physical >> 16);
  const uint16_t low = static_cast<uint16_t>(physical);
  // The page register does not count: a block may not cross 64 KB.
  if (low + static_cast<uint32_t>(size_bytes) > kDmaPageBytes) {
    const uint32_t first_bytes = kDmaPageBytes - low;
    if (dmaTransfer(page, low, first_bytes) != TransferOutcome::done) return TransferOutcome::failed;
    return dmaTransfer(static_cast<uint8_t>(page + 1), 0, size_bytes - first_bytes);
  }
  return dmaTransfer(page, low, size_bytes);
}

uint8_t readSectors(SectorForm form) {
  DriveControlBlock& block = controlBlock();
  if (block.sectorCount == 0 || !isValidMsf(block.minute, block.second, block.frame)) {
    return errBadParameter;
  }
  block.sectorsRequested = block.sectorCount;
  block.sectorsDone = 0;
  block.rawRead = form == SectorForm::raw ? 1 : 0;

  uint8_t* packet = block.commandPacket;
  packet[0] = drive::byteOf(form == SectorForm::raw ? drive::Command::readRaw : drive::Command::readCooked);
  cd::Msf{block.minute, block.second, block.frame}.toBcd(&packet[1]);
  packet[4] = 0x00;
  packet[5] = static_cast<uint8_t>(block.sectorCount >> 8);
  packet[6] = static_cast<uint8_t>(block.sectorCount);
  if (sendCommand(7) != SendOutcome::accepted) return errNoResponse;

  // A 16-bit channel moves words to even addresses only; every sector size is
  // even, so an odd buffer stays odd for the whole read.
  uint8_t control = transferControlValue();
  block.pioFallback = 0;
  if (block.dmaEnabled != 0 && isWordDmaChannel(block.dmaChannel) && (block.bufferOffset & 1) != 0) {
    control = card::control::kProgrammedIo;
    block.pioFallback = 1;
  }
  writeControl(control);

  const uint16_t sector_bytes = form == SectorForm::raw ? cd::kRawSectorBytes : cd::kCookedSectorBytes;
  for (;;) {
    Deadline sector(kCompletionTicks);
    for (;;) {
      const uint8_t status = readStatus();
      if ((status & card::status::kNothingWaiting) == 0) return failureOfStatusByte(readData());
      if ((status & card::status::kNoSectorData) == 0) break;
      if (sector.expired()) return errNoResponse;
    }
    if (transferSector() != TransferOutcome::done) return errDataError;
    if (++block.sectorsDone == block.sectorsRequested) return errNone;
    advanceBuffer(block, sector_bytes);
    if (!advanceAddress(block)) return errBadParameter;
  }
}

}  // namespace driver
