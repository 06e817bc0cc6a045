#include "dos/described_pc.h"

namespace dos {

namespace {

std::vector<sim::CardSlotConfig> cardSlots(const PcDescription& description) {
  std::vector<sim::CardSlotConfig> slots;
  for (const CardDescription& c : description.cards) {
    sim::CardSlotConfig slot;
    slot.card = cardConfig(c);
    slots.push_back(slot);
  }
  return slots;
}

}  // namespace

DescribedPc::DescribedPc(PcDescription description)
    : pc_(std::make_shared<sim::Machine>(cardSlots(description))) {
  // A card described without a drive still answers at its own registers;
  // nothing answers behind it.
  for (size_t i = 0; i < description.cards.size(); ++i)
    pc_->drive(i).faults().deadDrive = !description.cards[i].drive_answers;
  dos_ = std::make_unique<Machine>(*pc_, std::move(description));
}

}  // namespace dos
