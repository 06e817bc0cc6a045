// The peeks on Linux: the simulated PC's first megabyte.
#include "dos/far_memory.h"

#include "dos/machine.h"
#include "sim/pc/memory.h"

namespace dos {

uint8_t peekByte(FarAddress at) { return machine().memory().read8(linearOf(at)); }

uint16_t peekWord(FarAddress at) { return machine().memory().read16(linearOf(at)); }

uint8_t* farBytes(FarAddress at, uint32_t count_bytes) {
  const uint32_t linear = linearOf(at);
  if (linear + count_bytes > sim::kMemoryBytes) return nullptr;
  return machine().memory().data() + linear;
}

}  // namespace dos
