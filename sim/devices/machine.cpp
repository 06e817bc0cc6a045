#include "sim/devices/machine.h"

namespace sim {

Machine::Machine(MachineConfig config)
    : config_(std::move(config)), drive_(pc_.clock()), dma_(pc_.memory(), pc_.clock()) {
  drive_.setTimingInstant(config_.timingInstant);
  if (config_.disc) drive_.insertDisc(config_.disc);
  dma_.attach(pc_.bus());
  if (!config_.cardPresent) return;
  card_ = std::make_unique<InterfaceCard>(
      drive_, CardConfig{config_.basePort, config_.accessMode, config_.dmaChannel, config_.addressBits});
  card_->attachTo(pc_.bus());
  dma_.connect(config_.dmaChannel, card_.get());
}

}  // namespace sim
