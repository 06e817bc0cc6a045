// A PC with the drive's interface card in one of its slots and the drive
// behind it: what the driver's tests and cdrom-sim run against. The card can
// be left out (nothing answers at its ports); the drive is then unreachable
// but still there, as a drive with its cable unplugged.
#pragma once

#include <memory>

#include "sim/devices/cd_drive.h"
#include "sim/pc/dma_controller.h"
#include "sim/devices/interface_card.h"
#include "sim/pc/pc.h"

namespace sim {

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
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Pc& pc() { return pc_; }
  IsaBus& bus() { return pc_.bus(); }
  Clock& clock() { return pc_.clock(); }
  CdDrive& drive() { return drive_; }
  InterfaceCard* card() { return card_.get(); }  // null when absent
  DmaController& dma() { return dma_; }
  const MachineConfig& config() const { return config_; }

  // A person at the drive's front panel.
  bool insertDisc(std::shared_ptr<Disc> disc) { return drive_.insertDisc(std::move(disc)); }
  bool swapDisc(std::shared_ptr<Disc> disc) { return drive_.swapDisc(std::move(disc)); }
  bool removeDisc() { return drive_.removeDisc(); }
  bool openTray() { return drive_.openTray(); }
  void closeTray() { drive_.closeTray(); }

 private:
  MachineConfig config_;
  Pc pc_;
  CdDrive drive_;
  std::unique_ptr<InterfaceCard> card_;
  // The PC/AT's two 8237s, with the card's DRQ line on its jumpered channel.
  DmaController dma_;
};

}  // namespace sim
