// The processor in boot mode on a PC of its own, with the BIOS stubs and one
// vector served by the host, for tests that run a few bytes of code on it.
#pragma once

#include <memory>
#include <vector>

#include "sim/cpu/realmode_cpu.h"
#include "sim/pc/pc.h"

namespace sim {

constexpr uint16_t kCodeSegment = 0x1000;
constexpr uint16_t kCarry = 0x1;

// Serves one vector: AH=01h sets carry and AL=55h, AH=02h stops the run,
// anything else is unsupported.
class OneVector : public InterruptServer {
 public:
  explicit OneVector(uint8_t vector) : vector_(vector) {}
  Outcome serve(uint8_t vector, RealModeRegisters& r, uint16_t& flags) override {
    ++calls;
    if (vector != vector_) return Outcome::unsupported;
    switch ((r.eax >> 8) & 0xFF) {
      case 0x01:
        flags |= kCarry;
        r.eax = (r.eax & ~0xFFu) | 0x55;
        return Outcome::served;
      case 0x02: return Outcome::stop;
      default: return Outcome::unsupported;
    }
  }
  int calls = 0;

 private:
  uint8_t vector_;
};

// Tests take it as a fixture (struct T : ::testing::Test, BootCpu {}) or
// make one for each run they compare.
struct BootCpu {
  BootCpu() {
    cpu.installBiosStubs();
    cpu.setInterruptServer(&server);
  }
  FarCallResult run(uint16_t segment, const std::vector<uint8_t>& code, BootRunLimits limits = {0, 10000}) {
    pc.memory().writeBlock(linearAddress(segment, 0), code.data(), code.size());
    cpu.codeChanged(linearAddress(segment, 0), static_cast<uint32_t>(code.size()));
    cs = segment;
    ip = 0;
    registers.ss = 0x2000;
    registers.esp = 0xFFF0;
    return cpu.run(cs, ip, registers, limits);
  }

  std::unique_ptr<Pc> held = std::make_unique<Pc>();
  Pc& pc = *held;
  RealModeCpu cpu{pc, CpuMode::boot};
  OneVector server{0x42};
  RealModeRegisters registers;
  uint16_t cs = 0, ip = 0;
};

}  // namespace sim
