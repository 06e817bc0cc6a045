// The ISA DMA channel a sector read uses, in the PC/AT assignment of the two
// 8237 controllers: channels 0-3 (8-bit, ports 00h-0Fh, pages 81h-87h) and
// 5-7 (16-bit, ports C0h-DFh, pages 89h-8Bh). Channel 4 cascades the first
// controller into the second and is never a transfer channel.
#pragma once

#include <stdint.h>

namespace driver {

// Places of the channel's ports in DriveControlBlock::dmaPorts.
enum DmaPort : uint8_t {
  dmaAddressPort = 0,
  dmaCountPort = 1,
  dmaCommandPort = 2,
  dmaStatusPort = 3,
  dmaSingleMaskPort = 4,
  dmaModePort = 5,
  dmaFlipFlopPort = 6,
  dmaPagePort = 7,
};
// Places of the channel's values in DriveControlBlock::dmaValues.
enum DmaValue : uint8_t {
  dmaModeValue = 0,     // single transfer, increment, no auto-init, write to memory
  dmaUnmaskValue = 1,
  dmaMaskValue = 2,
  dmaTerminalCountBit = 3,
};

inline bool isWordDmaChannel(uint8_t channel) { return channel >= 4; }

// Selects DMA on `channel` (0-3 or 5-7): sets dmaChannel, fills dmaPorts and
// dmaValues, and sets dmaEnabled. Any other channel changes nothing and
// answers false.
[[nodiscard]] bool configureDma(uint8_t channel);

// The control register value of a read's data phase for the block's
// settings (before the odd-buffer fallback of 16-bit channels): 04h for
// programmed I/O, 00h for an 8-bit DMA channel, 01h for a 16-bit one.
uint8_t transferControlValue();

}  // namespace driver
