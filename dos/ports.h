// Byte access to ISA I/O ports, as a DOS program of the time has it from its
// C library (inportb/outportb). On the simulated PC the ports are the bus of
// `machine()`, where the cards of its description answer; a port nobody
// decodes reads FFh.
#pragma once

#include <cstdint>

namespace dos {

uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

}  // namespace dos
