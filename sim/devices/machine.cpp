#include "sim/devices/machine.h"

namespace sim {

namespace {

CardSlotConfig oneSlot(const MachineConfig& c) {
  CardSlotConfig slot;
  slot.card = CardConfig{c.basePort, c.accessMode, c.dmaChannel, c.addressBits};
  slot.cardPresent = c.cardPresent;
  slot.timingInstant = c.timingInstant;
  slot.disc = c.disc;
  return slot;
}

}  // namespace

Machine::Machine(MachineConfig config) : Machine(std::vector<CardSlotConfig>{oneSlot(config)}) {}

Machine::Machine(const std::vector<CardSlotConfig>& slots) : dma_(pc_.memory(), pc_.clock()) {
  dma_.attach(pc_.bus());
  for (const CardSlotConfig& s : slots) addCard(s);
}

size_t Machine::addCard(const CardSlotConfig& config) {
  auto slot = std::make_unique<Slot>(pc_.clock(), config);
  slot->drive.setTimingInstant(config.timingInstant);
  if (config.disc) slot->drive.insertDisc(config.disc);
  if (config.cardPresent) {
    slot->card = std::make_unique<InterfaceCard>(slot->drive, config.card);
    slot->card->attachTo(pc_.bus());
    slot->dmaWired = dma_.connect(config.card.dmaChannel, slot->card.get());
  }
  slots_.push_back(std::move(slot));
  return slots_.size() - 1;
}

InterfaceCard* Machine::card(size_t index) { return slots_.at(index)->card.get(); }

}  // namespace sim
