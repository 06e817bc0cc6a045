// The drive's ISA interface card: four I/O ports from a base that is a
// multiple of 4, jumpered either for direct register access ("S-Mode") or for
// indexed access through an index register and a window ("P-Mode", in one of
// two index layouts), and jumpered to one DMA channel.
//
// Direct:  base+0 data (read: bytes from the drive or sector data; write:
//          command and parameter bytes), base+1 status (read) / reset
//          (write 00h), base+2 control (write only).
// Indexed: base+3 index register (write only), base+0 window onto the
//          register the index selects.
// Ports the jumpered mode does not decode float, and the bus answers FFh.
#pragma once

#include <cstdint>

#include "sim/pc/dma_device.h"
#include "sim/pc/isa_bus.h"

namespace sim {

class CdDrive;

enum class AccessMode {
  direct,         // S-Mode
  indexedFirst,   // P-Mode: data 0, control 1, status 2
  indexedSecond,  // P-Mode: data 0, control 2, status 1
};

// Status register: the two low-active bits the host looks at; the others
// are wired to constant levels, so that an idle card reads exactly DEh.
namespace card_status {
constexpr uint8_t kNothingWaiting = 0x04;  // bit 2: 0 = a byte from the drive is in the data register
constexpr uint8_t kNoSectorData = 0x02;    // bit 1: 0 = sector data ready
constexpr uint8_t kConstantBits = 0xD8;    // bits 7, 6, 4, 3 high; 5 and 0 low
}  // namespace card_status

// Control register values.
namespace card_control {
constexpr uint8_t kClearDataPath = 0x08;  // before each command byte: FIFO and pending bytes dropped
constexpr uint8_t kPio = 0x04;            // programmed-I/O data phase
constexpr uint8_t kDma8 = 0x00;           // data phase by DMA on an 8-bit channel
constexpr uint8_t kDma16 = 0x01;          // data phase by DMA on a 16-bit channel
}  // namespace card_control

struct CardConfig {
  Port basePort = 0x300;
  AccessMode accessMode = AccessMode::direct;
  int dmaChannel = 3;  // 0-3 or 5-7
};

class InterfaceCard final : public IoDevice, public DmaDevice {
 public:
  // Throws std::invalid_argument for a setting the jumpers cannot make.
  InterfaceCard(CdDrive& drive, CardConfig config);

  const CardConfig& config() const { return config_; }
  uint8_t controlValue() const { return control_; }

  uint8_t ioRead(Port port) override;
  void ioWrite(Port port, uint8_t value) override;
  void ioReadBlock(Port port, uint8_t* dst, uint32_t count) override;
  // The status register stays as it reads until the drive's next event;
  // ports the card does not decode float for ever.
  uint64_t steadyUntilNs(Port port) override;
  bool writeChangesNothing(Port port, uint8_t value) override;

  bool dmaRequest() const override;
  uint16_t dmaRead(bool word) override;
  // Whole runs of the sector FIFO at once, as cycle-by-cycle transfers
  // would move them (sectors are an even number of bytes, so a word never
  // straddles two).
  uint32_t dmaReadBlock(uint8_t* dst, uint32_t maxBytes, bool word) override;

 private:
  enum class Register { data, status, control, index, none };
  Register decode(Port port, bool write) const;
  uint8_t readData();
  uint8_t readStatus() const;

  CdDrive& drive_;
  CardConfig config_;
  uint8_t control_ = card_control::kClearDataPath;
  uint8_t index_ = 0;
};

}  // namespace sim
