#include "sim/devices/machine.h"

namespace sim {

Machine::Machine(MachineConfig config)
    : config_(std::move(config)), drive_(pc_.clock()), dma_(pc_.memory(), pc_.clock()) {
  drive_.setTimingInstant(config_.timingInstant);
  if (config_.disc) drive_.insertDisc(config_.disc);
  dma_.attach(pc_.bus());
  if (!config_.cardPresent) return;
  card_ = std::make_unique<InterfaceCard>(drive_, CardConfig{config_.basePort, config_.accessMode, config_.dmaChannel});
  if (config_.decodes10BitAddresses) {
    for (uint32_t alias = config_.basePort & 0x3FF; alias < 0x10000; alias += 0x400) {
      if (alias >= 0x100) pc_.bus().attach(static_cast<Port>(alias), 4, card_.get());
    }
  } else {
    pc_.bus().attach(config_.basePort, 4, card_.get());
  }
  dma_.connect(config_.dmaChannel, card_.get());
}

}  // namespace sim
