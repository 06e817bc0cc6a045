#include "sim/pc/dma_controller.h"

#include "sim/pc/clock.h"
#include "sim/pc/dma_device.h"
#include "sim/pc/memory.h"

namespace sim {
namespace {

// Register numbers within one 8237 (the port offset on controller 1, half of
// it on controller 2).
constexpr int kRegStatusCommand = 8;  // read status, write command
constexpr int kRegRequest = 9;
constexpr int kRegSingleMask = 10;    // bits 1-0 channel, bit 2 set = mask
constexpr int kRegMode = 11;
constexpr int kRegClearFlipFlop = 12;
constexpr int kRegMasterClear = 13;   // write: reset; read: temporary register
constexpr int kRegClearMasks = 14;
constexpr int kRegAllMasks = 15;      // bits 0-3 mask channels 0-3

constexpr Port kController1First = 0x00;
constexpr Port kController2First = 0xC0;

// Page register port of each channel, in channel order.
constexpr std::array<Port, kDmaChannels> kPagePorts = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};

}  // namespace

DmaController::DmaController(Memory& memory, Clock& clock) : memory_(memory), clock_(clock) {
  for (int ch = 0; ch < kDmaChannels; ++ch) port_kind_[kPagePorts[ch]] = static_cast<uint8_t>(kPortPage | ch);
  for (int reg = 0; reg < 16; ++reg) {
    port_kind_[kController1First + reg] = static_cast<uint8_t>(kPortController | reg);
    // The second controller sits on even ports only.
    port_kind_[kController2First + 2 * reg] = static_cast<uint8_t>(kPortController | 0x10 | reg);
  }
}

void DmaController::attach(IsaBus& bus) {
  bus.attach(kController1First, 16, this);
  bus.attach(kController2First, 32, this);
  for (Port p : kPagePorts) bus.attach(p, 1, this);
}

bool DmaController::connect(int channel, DmaDevice* device) {
  Channel& ch = channels_.at(channel);
  if (device == nullptr || ch.device != nullptr) return false;
  ch.device = device;
  updateArmed(channel);
  serviceChannels(static_cast<uint8_t>(1u << channel));
  return true;
}

void DmaController::disconnect(int channel) {
  channels_.at(channel).device = nullptr;
  updateArmed(channel);
}

void DmaController::setFault(int channel, DmaFault fault) { channels_.at(channel).fault = fault; }

DmaChannelState DmaController::channelState(int channel) const { return channels_.at(channel).state; }

uint8_t DmaController::ioRead(Port port) {
  const uint8_t kind = port < port_kind_.size() ? port_kind_[port] : kPortNone;
  uint8_t value = 0xFF;
  if (kind & kPortController) {
    controllerRead((kind >> 4) & 1, kind & 0x0F, value);
  } else if (kind & kPortPage) {
    value = channels_[kind & 7].state.page;
  }
  return value;
}

void DmaController::ioWrite(Port port, uint8_t value) {
  const uint8_t kind = port < port_kind_.size() ? port_kind_[port] : kPortNone;
  if (kind & kPortController) {
    controllerWrite((kind >> 4) & 1, kind & 0x0F, value);
  } else if (kind & kPortPage) {
    channels_[kind & 7].state.page = value;
  }
}

uint8_t DmaController::readWordRegister(Controller& c, uint16_t value) {
  uint8_t byte = c.flipFlopHigh ? static_cast<uint8_t>(value >> 8) : static_cast<uint8_t>(value);
  c.flipFlopHigh = !c.flipFlopHigh;
  return byte;
}

void DmaController::writeWordRegister(Controller& c, uint16_t& base, uint16_t& current, uint8_t value) {
  // The 8237 writes base and current registers together.
  if (c.flipFlopHigh) {
    base = static_cast<uint16_t>((base & 0x00FF) | (value << 8));
  } else {
    base = static_cast<uint16_t>((base & 0xFF00) | value);
  }
  current = base;
  c.flipFlopHigh = !c.flipFlopHigh;
}

uint8_t DmaController::statusOf(int index) {
  serviceChannels(static_cast<uint8_t>(0x0Fu << (index * 4)));
  uint8_t status = 0;
  for (int k = 0; k < 4; ++k) {
    Channel& ch = channels_[index * 4 + k];
    if (ch.state.hasReachedTerminalCount) status |= static_cast<uint8_t>(1u << k);
    if (ch.device && ch.device->dmaRequest()) status |= static_cast<uint8_t>(0x10u << k);
    // Terminal-count bits clear when the status register is read.
    ch.state.hasReachedTerminalCount = false;
  }
  return status;
}

void DmaController::controllerRead(int index, int reg, uint8_t& value) {
  Controller& c = controllers_[index];
  if (reg < kRegStatusCommand) {
    DmaChannelState& s = channels_[index * 4 + (reg >> 1)].state;
    value = readWordRegister(c, (reg & 1) ? s.currCount : s.currAddr);
    return;
  }
  switch (reg) {
    case kRegStatusCommand:
      value = statusOf(index);
      break;
    case kRegMasterClear:
      value = 0;  // temporary register: only memory-to-memory transfers fill it
      break;
    case kRegAllMasks:
      value = 0xF0;
      for (int k = 0; k < 4; ++k)
        if (channels_[index * 4 + k].state.masked) value |= static_cast<uint8_t>(1u << k);
      break;
    default:
      value = 0xFF;
      break;
  }
}

void DmaController::controllerWrite(int index, int reg, uint8_t value) {
  Controller& c = controllers_[index];
  if (reg < kRegStatusCommand) {
    DmaChannelState& s = channels_[index * 4 + (reg >> 1)].state;
    if (reg & 1) {
      writeWordRegister(c, s.baseCount, s.currCount, value);
    } else {
      writeWordRegister(c, s.baseAddr, s.currAddr, value);
    }
    return;
  }
  switch (reg) {
    case kRegStatusCommand: {
      // Of the command bits only the controller's enable decides which
      // channels can move data; a driver rewrites the same value often.
      const bool enableChanged = ((c.command ^ value) & dma_command::kControllerDisable) != 0;
      c.command = value;
      if (enableChanged) updateArmedOf(index);
      serviceChannels(static_cast<uint8_t>(0x0Fu << (index * 4)));
      break;
    }
    case kRegRequest:
      c.request = value;
      break;
    case kRegSingleMask: {
      const int channel = index * 4 + (value & 3);
      channels_[channel].state.masked = (value & 0x04) != 0;
      updateArmed(channel);
      serviceChannels(static_cast<uint8_t>(1u << channel));
      break;
    }
    case kRegMode: {
      const int channel = index * 4 + (value & dma_mode::kChannelMask);
      channels_[channel].state.mode = value;
      updateArmed(channel);
      break;
    }
    case kRegClearFlipFlop:
      c.flipFlopHigh = false;
      break;
    case kRegMasterClear:
      c.command = 0;
      c.flipFlopHigh = false;
      c.request = 0;
      for (int k = 0; k < 4; ++k) {
        channels_[index * 4 + k].state.masked = true;
        channels_[index * 4 + k].state.hasReachedTerminalCount = false;
      }
      updateArmedOf(index);
      break;
    case kRegClearMasks:
      for (int k = 0; k < 4; ++k) channels_[index * 4 + k].state.masked = false;
      updateArmedOf(index);
      serviceChannels(static_cast<uint8_t>(0x0Fu << (index * 4)));
      break;
    case kRegAllMasks:
      for (int k = 0; k < 4; ++k) channels_[index * 4 + k].state.masked = (value >> k) & 1;
      updateArmedOf(index);
      serviceChannels(static_cast<uint8_t>(0x0Fu << (index * 4)));
      break;
    default:
      break;
  }
}

bool DmaController::canTransfer(int channel) const {
  const Channel& ch = channels_[channel];
  const DmaChannelState& s = ch.state;
  if (s.masked || !ch.device) return false;
  if (controllers_[channel >> 2].command & dma_command::kControllerDisable) return false;
  if ((s.mode & dma_mode::kModeMask) == dma_mode::kModeCascade) return false;
  const uint8_t transfer = s.mode & dma_mode::kTransferMask;
  // The card only ever offers data: read-from-memory transfers have nobody
  // to take the bytes, and the illegal type 11 does nothing.
  return transfer == dma_mode::kTransferWrite || transfer == 0;
}

void DmaController::updateArmed(int channel) {
  const uint8_t bit = static_cast<uint8_t>(1u << channel);
  armed_ = canTransfer(channel) ? (armed_ | bit) : (armed_ & ~bit);
}

void DmaController::updateArmedOf(int index) {
  for (int k = 0; k < 4; ++k) updateArmed(index * 4 + k);
}

void DmaController::service() { serviceChannels(0xFF); }

void DmaController::serviceChannels(uint8_t channels) {
  uint8_t run = armed_ & channels;
  if (run == 0 || servicing_) return;  // a device reacting to a cycle must not nest transfers
  servicing_ = true;
  for (; run != 0; run &= static_cast<uint8_t>(run - 1)) runChannel(__builtin_ctz(run));
  servicing_ = false;
}

void DmaController::runChannel(int channel) {
  Channel& ch = channels_[channel];
  DmaChannelState& s = ch.state;
  const uint8_t transfer = s.mode & dma_mode::kTransferMask;
  const bool word = isWordChannel(channel);
  const bool decrement = (s.mode & dma_mode::kDecrement) != 0;
  const uint32_t unitBytes = word ? 2 : 1;
  uint64_t units = 0;

  while (ch.device->dmaRequest()) {
    // Units left until the count wraps past zero.
    uint32_t remaining = static_cast<uint32_t>(s.currCount) + 1;
    if (ch.fault == DmaFault::stopBeforeTerminalCount) {
      if (remaining == 1) break;
      remaining -= 1;
    }
    uint32_t linear = word ? ((static_cast<uint32_t>(s.page & 0xFE) << 16) | (static_cast<uint32_t>(s.currAddr) << 1))
                           : ((static_cast<uint32_t>(s.page) << 16) | s.currAddr);
    linear &= kMemoryBytes - 1;
    // A contiguous run: upward, inside the address register's range and
    // below the top of memory. Anything else goes one cycle at a time.
    uint32_t run = 1;
    if (!decrement && transfer == dma_mode::kTransferWrite) {
      run = remaining;
      if (run > 0x10000u - s.currAddr) run = 0x10000u - s.currAddr;
      if (run * unitBytes > kMemoryBytes - linear) run = (kMemoryBytes - linear) / unitBytes;
      if (run == 0) run = 1;
    }
    uint32_t moved = 0;
    if (run > 1) {
      moved = ch.device->dmaReadBlock(memory_.data() + linear, run * unitBytes, word) / unitBytes;
    } else {
      uint16_t v = ch.device->dmaRead(word);
      if (transfer == dma_mode::kTransferWrite) {
        if (word) {
          memory_.write16(linear, v);
        } else {
          memory_.write8(linear, static_cast<uint8_t>(v));
        }
      }
      moved = 1;
    }
    if (moved == 0) break;
    units += moved;
    s.unitsMoved += moved;
    s.currAddr = static_cast<uint16_t>(decrement ? s.currAddr - moved : s.currAddr + moved);
    if (moved == static_cast<uint32_t>(s.currCount) + 1) {
      // Terminal count: the count has wrapped past zero.
      s.currCount = 0xFFFF;
      s.hasReachedTerminalCount = true;
      if (s.mode & dma_mode::kAutoInit) {
        s.currAddr = s.baseAddr;
        s.currCount = s.baseCount;
      } else {
        s.masked = true;
        updateArmed(channel);
        break;
      }
    } else {
      s.currCount = static_cast<uint16_t>(s.currCount - moved);
    }
  }
  if (units) clock_.advance(units * cycle_ns_);
}

}  // namespace sim
