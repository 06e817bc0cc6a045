#include "driver/control/port_protocol.h"

#include "driver/control/tick_deadline.h"
#include "driver/image.h"

namespace driver {

void writeStatus(uint8_t value) {
  const DriveControlBlock& block = controlBlock();
  platform::outb(selectRegister(block.statusIndex, block.statusPort), value);
}

}  // namespace driver
