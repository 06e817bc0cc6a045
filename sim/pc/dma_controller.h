// The two Intel 8237A DMA controllers of the PC/AT and their page registers.
//
// Controller 1 serves the 8-bit channels 0-3 at ports 00h-0Fh; controller 2
// the 16-bit channels 4-7 at C0h-DFh (its registers on even ports only), with
// channel 4 cascading controller 1. The 74LS612 page registers at 81h-8Fh
// supply address bits 16-23: on an 8-bit channel the 16-bit address register
// counts bytes inside a 64 KB page; on a 16-bit channel it counts words,
// supplying address bits 1-16, while page bits 7-1 give bits 23-17 (a 128 KB
// page) and the count is in words.
//
// Data moves only into memory (write transfers) from the device on the
// channel, when the channel is unmasked, the controller is enabled and the
// device holds DRQ. A programmed-I/O CPU sees that happen between its own
// port accesses, so the controller runs a channel's pending transfers when
// the channel is unmasked or connected, when its controller is enabled or
// its status register is read, and when a device calls service() after
// raising DRQ. Only channels that can transfer at all (unmasked, with a
// device, on an enabled controller, in a mode that writes memory) are
// looked at. Each cycle costs virtual time like an ISA DMA cycle (about a
// microsecond per byte or word).
#pragma once

#include <array>
#include <cstdint>

#include "sim/pc/isa_bus.h"

namespace sim {

class Clock;
class DmaDevice;
class Memory;

constexpr int kDmaChannels = 8;

// Mode register (0Bh / D6h), one per channel.
namespace dma_mode {
constexpr uint8_t kChannelMask = 0x03;       // bits 1-0: channel within the controller
constexpr uint8_t kTransferMask = 0x0C;      // bits 3-2: 00 verify, 01 write to memory, 10 read from memory
constexpr uint8_t kTransferWrite = 0x04;
constexpr uint8_t kAutoInit = 0x10;          // bit 4: reload base address and count after TC
constexpr uint8_t kDecrement = 0x20;         // bit 5: address counts down
constexpr uint8_t kModeMask = 0xC0;          // bits 7-6: 00 demand, 01 single, 10 block, 11 cascade
constexpr uint8_t kModeCascade = 0xC0;
}  // namespace dma_mode

// Command register (08h / D0h).
namespace dma_command {
constexpr uint8_t kControllerDisable = 0x04;  // bit 2: no channel of this controller transfers
}  // namespace dma_command

// What a test or the machine's owner can see of one channel.
struct DmaChannelState {
  uint8_t page = 0;
  uint16_t baseAddr = 0;
  uint16_t currAddr = 0;
  uint16_t baseCount = 0;
  uint16_t currCount = 0;
  uint8_t mode = 0;
  bool masked = true;                    // every channel is masked after reset
  bool hasReachedTerminalCount = false;  // latched in the status register until it is read
  uint64_t unitsMoved = 0;               // bytes (8-bit) or words (16-bit) since the channel was attached
};

// A fault for tests: the device stops asserting DRQ, as far as the controller
// can tell, one unit before terminal count; the channel then never finishes.
enum class DmaFault { none, stopBeforeTerminalCount };

class DmaController final : public IoDevice {
 public:
  DmaController(Memory& memory, Clock& clock);

  // Claims 00h-0Fh, C0h-DFh and the eight page registers.
  void attach(IsaBus& bus);

  // Wires `device`'s DRQ and DACK to `channel`. A channel another device
  // already holds is refused (false): two cards driving one DRQ line is a
  // jumper conflict, not a hand-over. disconnect() frees the channel.
  bool connect(int channel, DmaDevice* device);
  void disconnect(int channel);
  // Run whatever transfers are possible now.
  void service();

  void setCycleCostNs(uint64_t ns) { cycle_ns_ = ns; }
  void setFault(int channel, DmaFault fault);
  DmaChannelState channelState(int channel) const;

  uint8_t ioRead(Port port) override;
  void ioWrite(Port port, uint8_t value) override;

 private:
  struct Channel {
    DmaChannelState state;
    DmaDevice* device = nullptr;
    DmaFault fault = DmaFault::none;
  };
  struct Controller {
    uint8_t command = 0;
    bool flipFlopHigh = false;  // false: the next access is the low byte
    uint8_t request = 0;          // software request bits, kept for reads only
  };

  static bool isWordChannel(int channel) { return channel >= 4; }

  uint8_t readWordRegister(Controller& c, uint16_t value);
  void writeWordRegister(Controller& c, uint16_t& base, uint16_t& current, uint8_t value);
  void controllerRead(int index, int reg, uint8_t& value);
  void controllerWrite(int index, int reg, uint8_t value);
  uint8_t statusOf(int index);
  // Whether the channel can move data once its device asks: kept in armed_.
  bool canTransfer(int channel) const;
  void updateArmed(int channel);
  void updateArmedOf(int index);
  // Runs the armed channels among `channels` (a bit per channel).
  void serviceChannels(uint8_t channels);
  void runChannel(int channel);

  Memory& memory_;
  Clock& clock_;
  std::array<Channel, kDmaChannels> channels_{};
  std::array<Controller, 2> controllers_{};
  uint64_t cycle_ns_ = 1000;
  bool servicing_ = false;
  uint8_t armed_ = 0;  // a bit per channel that canTransfer()
  // What each of the ports below 100h is, worked out once: kPortNone, a page
  // register (kPortPage | channel) or a controller register
  // (kPortController | controller << 4 | register).
  static constexpr uint8_t kPortNone = 0;
  static constexpr uint8_t kPortPage = 0x40;
  static constexpr uint8_t kPortController = 0x80;
  std::array<uint8_t, 0x100> port_kind_{};
};

}  // namespace sim
