// The real-mode processor of RealModeCpu on libx86emu, an interpreter for
// real-mode code, instead of Unicorn: the same far calls on the same PC.
#pragma once

#include <cstdint>
#include <string>

#include "sim/cpu/realmode_cpu.h"

struct x86emu_s;

namespace sim {

class X86emuCpu {
 public:
  explicit X86emuCpu(Pc& pc);
  ~X86emuCpu();
  X86emuCpu(const X86emuCpu&) = delete;
  X86emuCpu& operator=(const X86emuCpu&) = delete;

  FarCallResult farCall(uint16_t segment, uint16_t offset, RealModeRegisters& registers);
  void setWatchdogMs(uint32_t ms) { watchdog_ms_ = ms; }

  struct Hooks;

 private:
  void stopWith(CpuStop stop, const std::string& detail);
  bool serveRepInsb();

  Pc& pc_;
  x86emu_s* emu_ = nullptr;
  std::string fault_;
  CpuStop fault_stop_ = CpuStop::returned;
  bool returned_ = false;
  uint32_t watchdog_ms_ = 0;
  uint64_t watchdog_end_ns_ = 0;
  uint32_t instructions_ = 0;
};

}  // namespace sim
