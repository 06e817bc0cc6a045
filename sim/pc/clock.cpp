#include "sim/pc/clock.h"

#include "sim/pc/memory.h"

namespace sim {

namespace {
constexpr uint64_t kPitHz = 1193182;
constexpr uint64_t kPitDivisor = 65536;
}  // namespace

Clock::Clock(Memory& memory) : memory_(memory) {
  memory_.write32(kBiosTickAddress, 0);
  memory_.write8(kMidnightFlagAddress, 0);
  next_tick_ns_ = nsForTicks(1);
}

uint64_t Clock::nsForTicks(uint64_t ticks) {
  // ceil(ticks * 65536 / 1193182 seconds) in nanoseconds, exact in 128 bits.
  unsigned __int128 num = static_cast<unsigned __int128>(ticks) * kPitDivisor * 1000000000ull;
  return static_cast<uint64_t>((num + kPitHz - 1) / kPitHz);
}

uint64_t Clock::elapsedTicks() const {
  unsigned __int128 num = static_cast<unsigned __int128>(now_ns_) * kPitHz;
  return static_cast<uint64_t>(num / (kPitDivisor * 1000000000ull));
}

void Clock::advance(uint64_t ns) {
  now_ns_ += ns;
  if (now_ns_ >= next_tick_ns_) sync();
}

void Clock::setTicksOfDay(uint32_t ticks) {
  sync();
  memory_.write32(kBiosTickAddress, ticks % kTicksPerDay);
}

uint32_t Clock::ticksOfDay() {
  if (now_ns_ >= next_tick_ns_) sync();
  return memory_.read32(kBiosTickAddress);
}

void Clock::sync() {
  uint64_t target = elapsedTicks();
  while (ticks_done_ < target) {
    // One timer interrupt, as the BIOS handler counts it.
    uint32_t count = memory_.read32(kBiosTickAddress) + 1;
    if (count >= kTicksPerDay) {
      count = 0;
      memory_.write8(kMidnightFlagAddress, 1);
    }
    memory_.write32(kBiosTickAddress, count);
    ++ticks_done_;
  }
  next_tick_ns_ = nsForTicks(ticks_done_ + 1);
}

}  // namespace sim
