// The simulated PC: memory, virtual time with the BIOS tick count, the ISA
// port space and the DOS console. Devices (the interface card and its drive,
// the DMA controllers) are attached to the bus by whoever builds the machine.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "sim/pc/clock.h"
#include "sim/pc/isa_bus.h"
#include "sim/pc/memory.h"

namespace sim {

class Pc {
 public:
  Pc() : clock_(memory_), bus_(clock_) { ++live_count_; }
  ~Pc() { --live_count_; }
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // The PCs that exist now. A program builds exactly one, so that DOS's
  // tables, the drivers and the cards' DMA meet in the same megabyte;
  // requireOnlyOne() is how its main says so.
  static int liveCount() { return live_count_; }
  static void requireOnlyOne(const char* program);

  Memory& memory() { return memory_; }
  Clock& clock() { return clock_; }
  IsaBus& bus() { return bus_; }

  // The count at 0040:006C as a program reads it; the read itself costs a
  // little time (a memory read and the compare of a poll loop).
  //
  // A program that polls (reads ports, reads the count, and again) while
  // nothing it reads can change would go on turning the same loop until the
  // next event of a device it reads or the next tick, whichever is first.
  // When the last two turns were the same accesses with the same answers,
  // after the same count, and every device read vouches that its answer
  // stays, the read of the count moves virtual time forward to that moment
  // instead: the program sees the same counts and states as on the real
  // machine, in a handful of turns instead of thousands.
  uint32_t readBiosTicks();
  void setTickReadCostNs(uint64_t ns) { tick_read_ns_ = ns; }
  // On unless switched off (to compare, or to count every turn).
  void setFastForward(bool on) {
    fast_forward_ = on;
    bus_.setTurnsKept(on);
  }

  // Interrupt flag of the processor running the driver.
  void setInterruptsEnabled(bool on) { interrupts_enabled_ = on; }
  bool interruptsEnabled() const { return interrupts_enabled_; }

  // DOS console output (int 21h function 02h).
  void consoleWrite(char c) { console_ += c; }
  const std::string& console() const { return console_; }
  std::string takeConsole() {
    std::string out;
    out.swap(console_);
    return out;
  }

 private:
  static inline std::atomic<int> live_count_{0};

  Memory memory_;
  Clock clock_;
  IsaBus bus_;
  std::string console_;
  uint64_t tick_read_ns_ = 20000;
  bool interrupts_enabled_ = true;
  bool fast_forward_ = true;
  // The turn before the last read of the count, and the counts the last
  // two reads returned (once there have been two reads).
  uint8_t reads_seen_ = 0;
  PollTurn last_turn_;
  uint32_t last_ticks_ = 0;
  uint32_t ticks_before_last_ = 0;
};

}  // namespace sim
