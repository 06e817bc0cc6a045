// The device side of an ISA DMA channel: a card raises DRQ while it has data
// for memory, and the 8237 takes one byte (8-bit channel) or one word (16-bit
// channel) per acknowledged cycle.
#pragma once

#include <cstdint>

namespace sim {

class DmaDevice {
 public:
  virtual ~DmaDevice() = default;
  virtual bool dmaRequest() const = 0;
  // One transfer cycle: a byte in the low half, or a word on a 16-bit channel.
  virtual uint16_t dmaRead(bool word) = 0;
  // A run of cycles into consecutive memory: up to `maxBytes` bytes (an even
  // number on a 16-bit channel, each word low byte first), ending early when
  // DRQ drops. Returns the bytes moved. Devices with a data FIFO may override
  // it to copy in one go; the result must equal cycle-by-cycle transfers.
  virtual uint32_t dmaReadBlock(uint8_t* dst, uint32_t maxBytes, bool word) {
    uint32_t n = 0;
    const uint32_t step = word ? 2 : 1;
    while (n + step <= maxBytes && dmaRequest()) {
      uint16_t v = dmaRead(word);
      dst[n++] = static_cast<uint8_t>(v);
      if (word) dst[n++] = static_cast<uint8_t>(v >> 8);
    }
    return n;
  }
};

}  // namespace sim
