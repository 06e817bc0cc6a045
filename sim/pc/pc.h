// The simulated PC: memory, virtual time with the BIOS tick count, the ISA
// port space and the DOS console. Devices (the interface card and its drive,
// the DMA controllers) are attached to the bus by whoever builds the machine.
#pragma once

#include <cstdint>
#include <string>

#include "sim/pc/clock.h"
#include "sim/pc/isa_bus.h"
#include "sim/pc/memory.h"

namespace sim {

class Pc {
 public:
  Pc() : clock_(memory_), bus_(clock_) {}
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Memory& memory() { return memory_; }
  Clock& clock() { return clock_; }
  IsaBus& bus() { return bus_; }

  // The count at 0040:006C as a program reads it; the read itself costs a
  // little time (a memory read and the compare of a poll loop).
  uint32_t readBiosTicks() {
    clock_.advance(tick_read_ns_);
    return clock_.ticksOfDay();
  }
  void setTickReadCostNs(uint64_t ns) { tick_read_ns_ = ns; }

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
  Memory memory_;
  Clock clock_;
  IsaBus bus_;
  std::string console_;
  uint64_t tick_read_ns_ = 20000;
  bool interrupts_enabled_ = true;
};

}  // namespace sim
