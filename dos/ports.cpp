#include "dos/ports.h"

#include "dos/machine.h"
#include "sim/pc/isa_bus.h"

namespace dos {

uint8_t inportb(uint16_t port) { return machine().bus().in(port); }
void outportb(uint16_t port, uint8_t value) { machine().bus().out(port, value); }

}  // namespace dos
