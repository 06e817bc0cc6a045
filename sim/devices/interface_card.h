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
//
// Like most ISA cards of its time the card looks at only the low ten address
// lines, so it also answers at every 400h above its base (a card at 300h
// answers at 700h, B00h, ... F300h too); a card jumpered to decode all
// sixteen lines answers at its base alone.
//
// The register offsets, index layouts, status bits and control values are
// protocol/card_registers.h.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/card_registers.h"
#include "sim/pc/dma_device.h"
#include "sim/pc/isa_bus.h"

namespace sim {

class CdDrive;

enum class AccessMode {
  direct,         // S-Mode
  indexedFirst,   // P-Mode, card::kIndexLayouts[0]: data 0, control 1, status 2
  indexedSecond,  // P-Mode, card::kIndexLayouts[1]: data 0, control 2, status 1
};

struct CardConfig {
  Port basePort = 0x300;
  AccessMode accessMode = AccessMode::direct;
  int dmaChannel = 3;      // 0-3 or 5-7
  int addressBits = 10;    // address lines decoded: 10 or 16
};

// The base of every four-port window the card answers at, lowest first:
// the base itself, and with ten address lines each 400h alias of it. The
// first 100h ports belong to the mainboard, which no card shadows.
std::vector<Port> decodedBases(const CardConfig& config);

class InterfaceCard final : public IoDevice, public DmaDevice {
 public:
  // Throws std::invalid_argument for a setting the jumpers cannot make.
  InterfaceCard(CdDrive& drive, CardConfig config);

  const CardConfig& config() const { return config_; }
  uint8_t controlValue() const { return control_; }

  // Claims the card's ports on the bus, aliases included.
  void attachTo(IsaBus& bus);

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
  uint8_t control_ = card::control::kClearDataPath;
  uint8_t index_ = 0;
};

}  // namespace sim
