// Virtual time of the simulated PC, and the BIOS tick count derived from it.
//
// The system timer (8254 channel 0, 1,193,182 Hz divided by 65536) raises
// IRQ 0 about 18.2 times a second; the BIOS handler counts the interrupts in
// the double word at 0040:006C and, when the count reaches one day's worth
// (protocol/bios_ticks.h), resets it to 0 and sets the midnight flag at 0040:0070.
// Nothing runs by itself here: whoever reads the count or the time first
// brings the BIOS data area up to date.
#pragma once

#include <cstdint>

#include "protocol/bios_ticks.h"

namespace sim {

class Memory;

constexpr uint64_t kNsPerSecond = 1'000'000'000ull;  // virtual time counts nanoseconds
using bios::kTicksPerDay;
constexpr uint32_t kBiosTickAddress = bios::kTickCountAddress;
using bios::kMidnightFlagAddress;

class Clock {
 public:
  explicit Clock(Memory& memory);

  uint64_t nowNs() const { return now_ns_; }
  void advance(uint64_t ns);
  // Set the time of day, as a BIOS tick count, that the PC starts from.
  void setTicksOfDay(uint32_t ticks);
  // Ticks since the start of the simulation, ignoring midnight.
  uint64_t elapsedTicks() const;
  // Virtual nanoseconds at which the given number of elapsed ticks is reached.
  static uint64_t nsForTicks(uint64_t ticks);
  // Bring 0040:006C up to date and return it.
  uint32_t ticksOfDay();

 private:
  void sync();

  Memory& memory_;
  uint64_t now_ns_ = 0;
  uint64_t next_tick_ns_ = 0;
  uint64_t ticks_done_ = 0;  // ticks already written to the BIOS data area
};

}  // namespace sim
