#include "sim/cpu/x86emu_cpu.h"

#include <x86emu.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "sim/pc/pc.h"

namespace sim {

namespace {

constexpr uint32_t kHighMemoryBytes = 0x10000;
constexpr uint8_t kIntDos = 0x21;
constexpr uint8_t kDosDisplayChar = 0x02;
constexpr uint8_t kIntBreakpoint = 3;
constexpr uint8_t kIntInvalidOpcode = 6;
constexpr uint8_t kInt3 = 0xCC;
constexpr uint32_t kDirectionFlag = 0x400;

std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

uint64_t wallNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

struct X86emuCpu::Hooks {
  static X86emuCpu& cpu(x86emu_t* emu) { return *static_cast<X86emuCpu*>(emu->_private); }

  static unsigned memio(x86emu_t* emu, u32 addr, u32* val, unsigned type) {
    X86emuCpu& c = cpu(emu);
    Pc& pc = c.pc_;
    const unsigned width = type & 0xFF;
    const unsigned bytes = width == X86EMU_MEMIO_16 ? 2 : width == X86EMU_MEMIO_32 ? 4 : 1;
    switch (type & ~0xFFu) {
      case X86EMU_MEMIO_I: {
        uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(pc.bus().in(static_cast<Port>(addr + i))) << (8 * i);
        *val = v;
        return 0;
      }
      case X86EMU_MEMIO_O:
        for (unsigned i = 0; i < bytes; ++i) pc.bus().out(static_cast<Port>(addr + i), static_cast<uint8_t>(*val >> (8 * i)));
        return 0;
      default:
        break;
    }
    if (addr + bytes > kMemoryBytes + kHighMemoryBytes) {
      const bool write = (type & ~0xFFu) == X86EMU_MEMIO_W;
      c.stopWith(CpuStop::memoryFault, std::string(write ? "write" : (type & ~0xFFu) == X86EMU_MEMIO_X ? "fetch" : "read") +
                                           " of " + std::to_string(bytes) + " at linear " + hex(addr, 6));
      x86emu_stop(emu);
      if (!write) *val = 0;
      return 0;
    }
    // With A20 off the 64 KB above the megabyte wrap to its start.
    const uint32_t linear = addr & (kMemoryBytes - 1);
    Memory& memory = pc.memory();
    if ((type & ~0xFFu) == X86EMU_MEMIO_W) {
      if (linear + bytes <= kMemoryBytes) {
        std::memcpy(memory.data() + linear, val, bytes);
      } else {
        for (unsigned i = 0; i < bytes; ++i) memory.write8(linear + i, static_cast<uint8_t>(*val >> (8 * i)));
      }
      return 0;
    }
    // A read of the tick count brings it up to date and costs time, as
    // Pc::readBiosTicks does for the host-built driver.
    if (linear < kBiosTickAddress + 4 && linear + bytes > kBiosTickAddress) pc.readBiosTicks();
    if (linear + bytes <= kMemoryBytes) {
      uint32_t v = 0;
      std::memcpy(&v, memory.data() + linear, bytes);
      *val = v;
    } else {
      uint32_t v = 0;
      for (unsigned i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(memory.read8(linear + i)) << (8 * i);
      *val = v;
    }
    return 0;
  }

  static int interrupt(x86emu_t* emu, u8 number, unsigned type) {
    X86emuCpu& c = cpu(emu);
    const uint16_t cs = emu->x86.R_CS;
    const uint32_t ip = emu->x86.R_EIP;
    if (number == kIntBreakpoint && cs == RealModeCpu::kReturnSegment && ip == RealModeCpu::kReturnOffset + 1u) {
      c.returned_ = true;
      x86emu_stop(emu);
      return 1;
    }
    if ((type & 0xFF) == INTR_TYPE_SOFT && number == kIntDos && emu->x86.R_AH == kDosDisplayChar) {
      const char ch = static_cast<char>(emu->x86.R_DL);
      c.pc_.consoleWrite(ch);
      emu->x86.R_AL = static_cast<uint8_t>(ch);
      return 1;
    }
    if ((type & 0xFF) == INTR_TYPE_FAULT && number == kIntInvalidOpcode) {
      c.stopWith(CpuStop::invalidInstruction, "");
    } else {
      c.stopWith(CpuStop::unhandledInterrupt, "int " + hex(number, 2) + "h with AX=" + hex(emu->x86.R_AX, 4));
    }
    x86emu_stop(emu);
    return 1;
  }

  static int code(x86emu_t* emu) {
    X86emuCpu& c = cpu(emu);
    if (c.watchdog_ms_ != 0 && (++c.instructions_ & 0xFFFF) == 0 && wallNs() >= c.watchdog_end_ns_) {
      c.stopWith(CpuStop::watchdog, "");
      return 1;
    }
    (void)c.serveRepInsb();
    return 0;
  }
};

// `rep insb` with 16-bit addressing as one block of the bus: the bytes land
// at ES:DI upward (downward with the direction flag), DI wrapping inside the
// segment, and CX is left at 0, so that the instruction itself then moves
// nothing and only steps past.
bool X86emuCpu::serveRepInsb() {
  x86emu_t* emu = emu_;
  Memory& memory = pc_.memory();
  const uint32_t at = emu->x86.R_CS_BASE + emu->x86.R_EIP;
  bool rep = false;
  for (uint32_t i = 0; i < 15; ++i) {
    const uint8_t b = memory.read8(at + i);
    if (b == 0x6C) {
      if (!rep) return false;
      break;
    }
    if (b == 0xF2 || b == 0xF3) {
      rep = true;
    } else if (!(b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0x64 || b == 0x65 || b == 0x66)) {
      return false;
    }
    if (i == 14) return false;
  }
  const uint16_t count = emu->x86.R_CX;
  if (count == 0) return true;
  const uint16_t di = emu->x86.R_DI;
  const uint16_t es = emu->x86.R_ES;
  const bool down = (emu->x86.R_EFLG & kDirectionFlag) != 0;
  uint8_t bytes[0x10000];
  pc_.bus().inBlock(emu->x86.R_DX, bytes, count);
  if (!down) {
    memory.writeSegmentBlock(es, di, bytes, count);
  } else {
    for (uint32_t i = 0; i < count; ++i) memory.write8(linearAddress(es, static_cast<uint16_t>(di - i)), bytes[i]);
  }
  emu->x86.R_DI = static_cast<uint16_t>(down ? di - count : di + count);
  emu->x86.R_CX = 0;
  return true;
}

void X86emuCpu::stopWith(CpuStop stop, const std::string& detail) {
  if (fault_stop_ != CpuStop::returned) return;
  fault_stop_ = stop;
  fault_ = detail + (detail.empty() ? "" : " ") + "at " + hex(emu_->x86.saved_cs, 4) + ":" + hex(emu_->x86.saved_eip & 0xFFFF, 4);
}

X86emuCpu::X86emuCpu(Pc& pc) : pc_(pc) {
  emu_ = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
  emu_->_private = this;
  x86emu_set_memio_handler(emu_, &Hooks::memio);
  x86emu_set_intr_handler(emu_, &Hooks::interrupt);
  x86emu_set_code_handler(emu_, &Hooks::code);
}

X86emuCpu::~X86emuCpu() {
  if (emu_) x86emu_done(emu_);
}

FarCallResult X86emuCpu::farCall(uint16_t segment, uint16_t offset, RealModeRegisters& registers) {
  Memory& memory = pc_.memory();
  memory.write8(linearAddress(RealModeCpu::kReturnSegment, RealModeCpu::kReturnOffset), kInt3);
  RealModeRegisters at = registers;
  uint16_t sp = static_cast<uint16_t>(at.esp);
  sp = static_cast<uint16_t>(sp - 2);
  memory.write16(linearAddress(at.ss, sp), RealModeCpu::kReturnSegment);
  sp = static_cast<uint16_t>(sp - 2);
  memory.write16(linearAddress(at.ss, sp), RealModeCpu::kReturnOffset);
  at.esp = (at.esp & 0xFFFF0000u) | sp;

  x86emu_t* emu = emu_;
  emu->x86.R_EAX = at.eax;
  emu->x86.R_EBX = at.ebx;
  emu->x86.R_ECX = at.ecx;
  emu->x86.R_EDX = at.edx;
  emu->x86.R_ESI = at.esi;
  emu->x86.R_EDI = at.edi;
  emu->x86.R_EBP = at.ebp;
  emu->x86.R_ESP = at.esp;
  x86emu_set_seg_register(emu, emu->x86.R_DS_SEL, at.ds);
  x86emu_set_seg_register(emu, emu->x86.R_ES_SEL, at.es);
  x86emu_set_seg_register(emu, emu->x86.R_FS_SEL, at.fs);
  x86emu_set_seg_register(emu, emu->x86.R_GS_SEL, at.gs);
  x86emu_set_seg_register(emu, emu->x86.R_SS_SEL, at.ss);
  x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, segment);
  emu->x86.R_EIP = offset;
  emu->x86.R_EFLG = at.eflags;
  emu->x86.mode &= ~_MODE_HALTED;

  fault_.clear();
  fault_stop_ = CpuStop::returned;
  returned_ = false;
  watchdog_end_ns_ = wallNs() + static_cast<uint64_t>(watchdog_ms_) * 1000000;
  x86emu_run(emu, 0);

  registers.eax = emu->x86.R_EAX;
  registers.ebx = emu->x86.R_EBX;
  registers.ecx = emu->x86.R_ECX;
  registers.edx = emu->x86.R_EDX;
  registers.esi = emu->x86.R_ESI;
  registers.edi = emu->x86.R_EDI;
  registers.ebp = emu->x86.R_EBP;
  registers.esp = emu->x86.R_ESP;
  registers.ds = emu->x86.R_DS;
  registers.es = emu->x86.R_ES;
  registers.fs = emu->x86.R_FS;
  registers.gs = emu->x86.R_GS;
  registers.ss = emu->x86.R_SS;
  registers.eflags = emu->x86.R_EFLG;

  FarCallResult result;
  if (fault_stop_ != CpuStop::returned) {
    result.stop = fault_stop_;
    result.detail = fault_;
  } else if (!returned_) {
    result.stop = (emu->x86.mode & _MODE_HALTED) ? CpuStop::halted : CpuStop::emulatorError;
    result.detail = "at " + hex(emu->x86.R_CS, 4) + ":" + hex(emu->x86.R_EIP & 0xFFFF, 4);
  }
  return result;
}

}  // namespace sim
