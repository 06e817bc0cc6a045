// The ISA ports under DOS: the processor's own in and out instructions.
#include "dos/ports.h"

#include "pmode/real_call.h"

namespace dos {

uint8_t inportb(uint16_t port) { return pmode::inb(port); }
void outportb(uint16_t port, uint8_t value) { pmode::outb(port, value); }

}  // namespace dos
