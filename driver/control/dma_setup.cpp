#include "driver/control/dma_setup.h"

#include "driver/control/port_protocol.h"
#include "driver/image.h"

namespace driver {

namespace {

struct ChannelPorts {
  uint8_t page;
  uint8_t address;
  uint8_t count;
};
// Indexed by channel; entry 4 (the cascade) is never used.
constexpr ChannelPorts kChannelPorts[8] = {
    {0x87, 0x00, 0x01}, {0x83, 0x02, 0x03}, {0x81, 0x04, 0x05}, {0x82, 0x06, 0x07},
    {0x00, 0x00, 0x00}, {0x8B, 0xC4, 0xC6}, {0x89, 0xC8, 0xCA}, {0x8A, 0xCC, 0xCE},
};

struct ControllerPorts {
  uint8_t command;
  uint8_t status;
  uint8_t singleMask;
  uint8_t mode;
  uint8_t flipFlop;
};
constexpr ControllerPorts kByteController = {0x08, 0x08, 0x0A, 0x0B, 0x0C};
constexpr ControllerPorts kWordController = {0xD0, 0xD0, 0xD4, 0xD6, 0xD8};

constexpr uint8_t kModeSingleWriteBase = 0x44;
constexpr uint8_t kMaskSetBit = 0x04;

}  // namespace

bool configureDma(uint8_t channel) {
  if (channel > 7 || channel == 4) return false;
  DriveControlBlock& block = controlBlock();
  const ChannelPorts& ch = kChannelPorts[channel];
  const ControllerPorts& ctl = isWordDmaChannel(channel) ? kWordController : kByteController;
  const uint8_t k = channel & 3;  // channel number within its controller

  block.dmaPorts[dmaAddressPort] = ch.address;
  block.dmaPorts[dmaCountPort] = ch.count;
  block.dmaPorts[dmaCommandPort] = ctl.command;
  block.dmaPorts[dmaStatusPort] = ctl.status;
  block.dmaPorts[dmaSingleMaskPort] = ctl.singleMask;
  block.dmaPorts[dmaModePort] = ctl.mode;
  block.dmaPorts[dmaFlipFlopPort] = ctl.flipFlop;
  block.dmaPorts[dmaPagePort] = ch.page;

  block.dmaValues[dmaModeValue] = static_cast<uint8_t>(kModeSingleWriteBase + k);
  block.dmaValues[dmaUnmaskValue] = k;
  block.dmaValues[dmaMaskValue] = static_cast<uint8_t>(kMaskSetBit + k);
  block.dmaValues[dmaTerminalCountBit] = static_cast<uint8_t>(1u << k);

  block.dmaChannel = channel;
  block.dmaEnabled = 1;
  return true;
}

uint8_t transferControlValue() {
  const DriveControlBlock& block = controlBlock();
  if (block.dmaEnabled == 0) return card::control::kProgrammedIo;
  return isWordDmaChannel(block.dmaChannel) ? card::control::kDma16 : card::control::kDma8;
}

}  // namespace driver
