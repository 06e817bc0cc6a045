// One PC with the drive's interface cards in its slots, each with its drive
// on its cable: the memory, clock and ISA bus of the PC core and the two DMA
// controllers, each card's DRQ line on the channel it is jumpered to. What the
// driver's tests, cdrom-sim, dos-boot and the installer's DOS run against.
//
// A slot's card can be left out (nothing answers at its ports); its drive is
// then unreachable but still there, as a drive with its cable unplugged.
#pragma once

#include <memory>
#include <vector>

#include "sim/devices/cd_drive.h"
#include "sim/devices/interface_card.h"
#include "sim/pc/dma_controller.h"
#include "sim/pc/pc.h"

namespace sim {

// A card in one slot and the drive on its cable.
struct CardSlotConfig {
  CardConfig card;
  bool cardPresent = true;  // false: the drive alone, its cable unplugged
  bool timingInstant = false;
  std::shared_ptr<Disc> disc;  // null: the drive is empty
};

// A PC with one card, the common case.
struct MachineConfig {
  Port basePort = 0x300;
  AccessMode accessMode = AccessMode::direct;
  int dmaChannel = 3;
  bool cardPresent = true;
  // Most cards of the time decode only ten address lines, so the card also
  // answers at every 400h alias of its ports; 16 makes it answer at its base alone.
  int addressBits = 10;
  bool timingInstant = false;
  std::shared_ptr<Disc> disc;  // null: the drive is empty
};

class Machine {
 public:
  explicit Machine(MachineConfig config = {});
  // The cards in slot order; none: a PC with empty slots.
  explicit Machine(const std::vector<CardSlotConfig>& slots);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Pc& pc() { return pc_; }
  Memory& memory() { return pc_.memory(); }
  IsaBus& bus() { return pc_.bus(); }
  Clock& clock() { return pc_.clock(); }
  DmaController& dma() { return dma_; }

  // Plugs a card into the next slot, with a drive on its cable, and returns
  // the slot's index. Its DRQ goes to the channel it is jumpered to unless a
  // card plugged in earlier holds that channel: two cards cannot share one
  // DRQ line, so the later one goes without DMA (dmaWired says so).
  size_t addCard(const CardSlotConfig& slot);
  size_t cardCount() const { return slots_.size(); }
  CdDrive& drive(size_t index = 0) { return slots_.at(index)->drive; }
  InterfaceCard* card(size_t index = 0);  // null when the slot's card is left out
  // The jumpers of the slot's card, whether or not it is plugged in.
  const CardConfig& cardConfig(size_t index = 0) const { return slots_.at(index)->config.card; }
  bool dmaWired(size_t index = 0) const { return slots_.at(index)->dmaWired; }

  // A person at the first drive's front panel.
  bool insertDisc(std::shared_ptr<Disc> disc) { return drive().insertDisc(std::move(disc)); }
  bool swapDisc(std::shared_ptr<Disc> disc) { return drive().swapDisc(std::move(disc)); }
  bool removeDisc() { return drive().removeDisc(); }
  bool openTray() { return drive().openTray(); }
  void closeTray() { drive().closeTray(); }

 private:
  struct Slot {
    CardSlotConfig config;
    CdDrive drive;
    std::unique_ptr<InterfaceCard> card;
    bool dmaWired = false;
    Slot(Clock& clock, CardSlotConfig slot) : config(std::move(slot)), drive(clock) {}
  };

  Pc pc_;
  // The PC/AT's two 8237s.
  DmaController dma_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace sim
