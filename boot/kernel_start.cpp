#include "boot/kernel_start.h"

#include "sim/pc/memory.h"

namespace boot {

namespace {
constexpr size_t kSectorBytes = 512;
}

support::Result<KernelEntry> placeKernel(sim::Memory& memory, const std::vector<uint8_t>& kernel,
                                         const std::vector<uint8_t>& boot_sector, uint8_t bios_drive) {
  const uint32_t kernel_at = sim::linearAddress(kKernelSegment, 0);
  const uint32_t boot_at = sim::linearAddress(kBootSectorSegment, kBootSectorOffset);
  // The stack sits just below the boot sector: the kernel must end before it.
  const uint32_t room = sim::linearAddress(kBootSectorSegment, 0) - kernel_at;
  if (kernel.empty()) return support::failure("the kernel file is empty");
  if (kernel.size() > room)
    return support::failure("the kernel file (" + std::to_string(kernel.size()) + " bytes) does not fit below the boot sector");
  if (boot_sector.size() < kSectorBytes) return support::failure("the boot drive has no boot sector");
  memory.writeBlock(kernel_at, kernel.data(), kernel.size());
  memory.writeBlock(boot_at, boot_sector.data(), kSectorBytes);
  KernelEntry entry;
  entry.cs = kKernelSegment;
  entry.ip = 0;
  sim::RealModeRegisters& r = entry.registers;
  r.ebx = bios_drive;
  r.edx = bios_drive;
  r.ebp = kBootSectorOffset;
  r.esp = kBootStackPointer;
  r.ss = kBootSectorSegment;
  r.ds = kBootSectorSegment;
  r.es = kBootSectorSegment;
  r.eflags = 0x0202;
  return entry;
}

}  // namespace boot
