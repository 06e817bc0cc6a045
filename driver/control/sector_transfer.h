// The data phase of the two sector reads: after the drive has taken the read
// command it offers the sectors one by one; each is moved into the caller's
// buffer by programmed I/O from the data register or by ISA DMA through the
// 8237, until the count is done or the drive sends a status byte instead.
// Cooked sectors are the 2048 user bytes; raw sectors are 2352 bytes, of
// which the drive sends the 2340 after the 12-byte sync field, which this
// layer writes itself.
#pragma once

#include <stdint.h>

#include "protocol/cd_format.h"

namespace driver {

// What the drive sends of a raw sector: all after the sync field.
constexpr uint16_t kRawFromDriveBytes = cd::kRawSectorBytes - cd::kSyncBytes;

enum class SectorForm : uint8_t { cooked, raw };

// The body of svcReadCooked and svcReadRaw. Reads the address, count and
// buffer the dispatcher recorded in the control block, advancing the block's
// copies; answers 0 or a failure code.
uint8_t readSectors(SectorForm form);

// The failure code of a read that the drive ended with `status` in place of
// a sector: its high nibble gives the class (1 drive error, 2 data error,
// 3 not ready); any other value is taken as a drive error.
uint8_t failureOfStatusByte(uint8_t status);

enum class [[nodiscard]] TransferOutcome : uint8_t { done, failed };

// The steps of the sector loop, in line in readSectors so that a sector
// costs no call (sector_transfer.cpp):
//   transferSector: moves one sector to the block's current buffer address;
//   dmaTransfer (page, address, count_bytes): programs the DMA channel for
//   one block at physical page:address and waits for its terminal count.

}  // namespace driver
