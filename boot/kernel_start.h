// A DOS kernel file started as its boot sector starts it: the boot sector
// moves itself to 1FE0:7C00 and runs there with its stack below it, loads
// KERNEL.SYS at 0060:0000, and jumps to it with the BIOS drive number in BL
// and BP pointing at the boot sector (whose BPB the kernel reads).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/cpu/realmode_cpu.h"
#include "support/result.h"

namespace sim {
class Memory;
}

namespace boot {

constexpr uint16_t kKernelSegment = 0x0060;
constexpr uint16_t kBootSectorSegment = 0x1FE0;
constexpr uint16_t kBootSectorOffset = 0x7C00;
constexpr uint16_t kBootStackPointer = 0x7BA0;

struct KernelEntry {
  uint16_t cs = kKernelSegment;
  uint16_t ip = 0;
  sim::RealModeRegisters registers;
};

// Places the kernel and the boot drive's first sector (its volume boot
// record) in memory: where to start it, or why not (the kernel does not fit).
support::Result<KernelEntry> placeKernel(sim::Memory& memory, const std::vector<uint8_t>& kernel,
                                         const std::vector<uint8_t>& boot_sector, uint8_t bios_drive);

}  // namespace boot
