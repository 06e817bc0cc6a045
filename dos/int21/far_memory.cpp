// The peeks of dos/far_memory.h under DOS: the PC's first megabyte as the
// protected-mode program addresses it (pmode::linear).
#include "dos/far_memory.h"

#include "pmode/real_call.h"

namespace dos {

namespace {
constexpr uint32_t kFirstMegabyte = 0x100000;
}

uint8_t peekByte(FarAddress at) { return *static_cast<const volatile uint8_t*>(pmode::linear(linearOf(at))); }

uint16_t peekWord(FarAddress at) {
  return static_cast<uint16_t>(peekByte(at) | (peekByte(dosdev::farAdd(at, 1)) << 8));
}

uint8_t* farBytes(FarAddress at, uint32_t count_bytes) {
  const uint32_t linear = linearOf(at);
  if (linear + count_bytes > kFirstMegabyte) return nullptr;
  return static_cast<uint8_t*>(pmode::linear(linear));
}

}  // namespace dos
