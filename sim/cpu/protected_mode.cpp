// Boot mode with CR0.PE set: what a 386 does itself on an interrupt or an
// exception taken in protected mode, done by the interrupt hook that stands
// in for the processor's vectoring (realmode_boot.cpp). A program of ours
// that switches to protected mode (pmode/stub.asm) runs with interrupts off
// and makes its DOS and BIOS calls back in real mode, so what arrives here
// is an exception, for its interrupt table's handler.
//
// Modelled: ring 0 only (no stack switch, no task gates, no V86 mode),
// 32-bit interrupt and trap gates, and the GDT's descriptors for segment
// bases. Unicorn does not say what error code an exception has, so the
// exceptions that push one (08h, 0Ah-0Eh, 11h) push 0. An exception the
// table has no present gate for would shut a 386 down; here it stops the
// processor and says so. Unicorn 2.0 never clears the exception it last
// raised (its own delivery would), so a second divide error or protection
// fault in one run of the processor arrives as a double fault (08h), and a
// third stops it: a run of a program that faults once is exact.
#include "sim/cpu/unicorn_library.h"

#include "sim/cpu/realmode_cpu.h"
#include "sim/cpu/x86.h"
#include "support/hex_text.h"
#include "sim/pc/pc.h"

namespace sim {

namespace {

constexpr uint32_t kProtectionEnable = 0x1;
constexpr uint32_t kDescriptorBytes = 8;
constexpr uint8_t kGatePresent = 0x80;
constexpr uint8_t kGateTypeMask = 0x1F;
constexpr uint8_t kInterruptGate32 = 0x0E;
constexpr uint8_t kTrapGate32 = 0x0F;
// EFLAGS bits above the FLAGS of x86.h, cleared on the way in with TF (and
// IF through an interrupt gate).
constexpr uint32_t kNestedTask = 0x4000, kResumeFlag = 0x10000, kVirtual86 = 0x20000;

bool pushesErrorCode(uint32_t vector) { return vector == 8 || (vector >= 10 && vector <= 14) || vector == 17; }

uc_x86_mmr tableRegister(uc_engine* uc, int id) {
  uc_x86_mmr r{};
  unicorn().regRead(uc, id, &r);
  return r;
}

}  // namespace

bool RealModeCpu::inProtectedMode() const { return (readRegister(engine(uc_), UC_X86_REG_CR0) & kProtectionEnable) != 0; }

uint32_t RealModeCpu::segmentBase(uint16_t selector) const {
  if (!inProtectedMode()) return static_cast<uint32_t>(selector) << 4;
  const uc_x86_mmr gdt = tableRegister(engine(uc_), UC_X86_REG_GDTR);
  const uint32_t index = selector & ~7u;
  if (index + kDescriptorBytes - 1 > gdt.limit) return 0;
  const Memory& m = pc_.memory();
  const uint32_t at = static_cast<uint32_t>(gdt.base) + index;
  return m.read16(at + 2) | static_cast<uint32_t>(m.read8(at + 4)) << 16 | static_cast<uint32_t>(m.read8(at + 7)) << 24;
}

uint32_t RealModeCpu::codeLinear() const {
  uc_engine* uc = engine(uc_);
  const uint16_t cs = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_CS));
  const uint32_t eip = readRegister(uc, UC_X86_REG_EIP);
  return inProtectedMode() ? segmentBase(cs) + eip : linearAddress(cs, static_cast<uint16_t>(eip));
}

void RealModeCpu::protectedModeInterrupt(uint32_t vector) {
  uc_engine* uc = engine(uc_);
  Memory& memory = pc_.memory();
  const uint16_t cs = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_CS));
  const uint32_t eip = readRegister(uc, UC_X86_REG_EIP);
  const uc_x86_mmr idt = tableRegister(uc, UC_X86_REG_IDTR);
  const uint32_t gate = static_cast<uint32_t>(idt.base) + vector * kDescriptorBytes;
  const uint8_t type = memory.read8(gate + 5);
  const bool gate_ok = vector * kDescriptorBytes + kDescriptorBytes - 1 <= idt.limit && (type & kGatePresent) &&
                       ((type & kGateTypeMask) == kInterruptGate32 || (type & kGateTypeMask) == kTrapGate32);
  if (!gate_ok) {
    stopWith(uc_, CpuStop::unhandledInterrupt,
             "protected-mode interrupt " + support::hexDigits(vector, 2) + "h with no gate for it (a 386 would shut down)");
    return;
  }
  // An INT instruction has run when the processor stopped after one; an
  // exception stops at the instruction it faulted on.
  const uint32_t code_base = segmentBase(cs);
  const bool software = memory.read8(code_base + eip - 2) == kIntOpcode && memory.read8(code_base + eip - 1) == vector;
  const uint16_t ss = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_SS));
  const uint32_t stack_base = segmentBase(ss);
  uint32_t esp = readRegister(uc, UC_X86_REG_ESP);
  const uint32_t eflags = readRegister(uc, UC_X86_REG_EFLAGS);
  auto push = [&](uint32_t v) {
    esp -= 4;
    memory.write32(stack_base + esp, v);
  };
  push(eflags);
  push(cs);
  push(eip);
  if (!software && pushesErrorCode(vector)) push(0);
  uint32_t new_flags = eflags & ~(static_cast<uint32_t>(kTrapFlag) | kNestedTask | kResumeFlag | kVirtual86);
  if ((type & kGateTypeMask) == kInterruptGate32) new_flags &= ~static_cast<uint32_t>(kInterruptFlag);
  const uint32_t new_cs = memory.read16(gate + 2);
  const uint32_t new_eip = memory.read16(gate) | static_cast<uint32_t>(memory.read16(gate + 6)) << 16;
  unicorn().regWrite(uc, UC_X86_REG_ESP, &esp);
  unicorn().regWrite(uc, UC_X86_REG_EFLAGS, &new_flags);
  unicorn().regWrite(uc, UC_X86_REG_CS, &new_cs);
  unicorn().regWrite(uc, UC_X86_REG_EIP, &new_eip);
}

}  // namespace sim
