// The driver's platform on the simulated PC: which machine the driver code
// currently runs on, and where its image sits in that machine's memory.
#pragma once

#include <cstdint>

namespace sim {
class Pc;
}

namespace hostplatform {

void bind(sim::Pc* pc, uint16_t loadSegment);
sim::Pc* boundPc();

}  // namespace hostplatform
