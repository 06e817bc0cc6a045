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
};

}  // namespace sim
