#include "sim/cpu/realmode_cpu.h"

#include "sim/cpu/unicorn_library.h"

#include <ostream>

#include "sim/cpu/x86.h"
#include "sim/pc/pc.h"
#include "support/hex_text.h"

// Unicorn 2.0 loses some of its own translation bookkeeping when emulated
// code writes to a page it has translated; a leak-checking build of a program
// that runs real-mode code would otherwise fail at exit on memory that is not
// ours. The list of suppressions used stays off standard error, which the
// programs' tests read as the programs' own. (Read by LeakSanitizer when
// present, unused otherwise.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libunicorn.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace sim {

using support::farAddress;
using support::hexDigits;

namespace {

constexpr uint32_t kBiosPageBytes = 0x1000;
constexpr uint32_t kIntDos = 0x21;
constexpr uint8_t kDosDisplayChar = 0x02;
// The return address holds an INT 3: arriving there is one event the
// interrupt hook tells apart from every other way the processor can stop.
constexpr uint32_t kIntBreakpoint = 3;

// Where the processor stood. The emulator lets a 32-bit jump carry EIP past
// FFFFh, which a real processor in real mode refuses; such an address is
// shown whole, with what is wrong with it.
std::string codeAddress(uint32_t cs, uint32_t eip) {
  if (eip <= 0xFFFF) return farAddress(cs, eip);
  return hexDigits(cs, 4) + ":" + hexDigits(eip, 8) + " (past the end of its 64 KB segment)";
}

}  // namespace

bool operator==(const RealModeRegisters& a, const RealModeRegisters& b) {
  return a.eax == b.eax && a.ebx == b.ebx && a.ecx == b.ecx && a.edx == b.edx && a.esi == b.esi &&
         a.edi == b.edi && a.ebp == b.ebp && a.esp == b.esp && a.ds == b.ds && a.es == b.es && a.fs == b.fs &&
         a.gs == b.gs && a.ss == b.ss && a.eflags == b.eflags;
}

std::ostream& operator<<(std::ostream& out, const RealModeRegisters& r) {
  return out << "EAX=" << hexDigits(r.eax, 8) << " EBX=" << hexDigits(r.ebx, 8) << " ECX=" << hexDigits(r.ecx, 8)
             << " EDX=" << hexDigits(r.edx, 8) << " ESI=" << hexDigits(r.esi, 8) << " EDI=" << hexDigits(r.edi, 8)
             << " EBP=" << hexDigits(r.ebp, 8) << " SS:ESP=" << hexDigits(r.ss, 4) << ":" << hexDigits(r.esp, 8)
             << " DS=" << hexDigits(r.ds, 4) << " ES=" << hexDigits(r.es, 4) << " FS=" << hexDigits(r.fs, 4) << " GS=" << hexDigits(r.gs, 4)
             << " EFLAGS=" << hexDigits(r.eflags, 8);
}

const char* cpuStopName(CpuStop stop) {
  switch (stop) {
    case CpuStop::returned: return "returned";
    case CpuStop::unhandledInterrupt: return "unhandled interrupt";
    case CpuStop::invalidInstruction: return "invalid instruction";
    case CpuStop::memoryFault: return "memory fault";
    case CpuStop::halted: return "halted";
    case CpuStop::watchdog: return "watchdog";
    case CpuStop::emulatorError: return "emulator error";
    case CpuStop::serverStopped: return "stopped by the host";
    case CpuStop::timeLimit: return "virtual time limit";
    case CpuStop::stopRequested: return "stop requested";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, const FarCallResult& r) {
  out << cpuStopName(r.stop);
  if (!r.detail.empty()) out << ": " << r.detail;
  return out;
}

struct RealModeCpu::Hooks {
  static uint32_t portIn(uc_engine*, uint32_t port, int size, void* user) {
    RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
    if (size == 1) return cpu.portInByte(static_cast<Port>(port));
    cpu.flushPendingRead();
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(cpu.pc_.bus().in(static_cast<Port>(port + i))) << (8 * i);
    return value;
  }

  static void portOut(uc_engine*, uint32_t port, int size, uint32_t value, void* user) {
    RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
    cpu.flushPendingRead();
    for (int i = 0; i < size; ++i) cpu.pc_.bus().out(static_cast<Port>(port + i), static_cast<uint8_t>(value >> (8 * i)));
  }

  static void block(uc_engine*, uint64_t address, uint32_t size, void* user) {
    static_cast<RealModeCpu*>(user)->enterBlock(static_cast<uint32_t>(address), size);
  }

  // The first page (interrupt vectors and the BIOS data area) is mapped as
  // I/O memory, so that every access comes here: a read of the tick count
  // brings it up to date and costs time, as Pc::readBiosTicks does for the
  // host-built driver. (Unicorn 2.0's memory read hooks are no use for this:
  // once a page is in its TLB they no longer fire, and UC_HOOK_MEM_READ
  // breaks 16-bit far returns.)
  static uint64_t biosPageRead(uc_engine*, uint64_t offset, unsigned size, void* user) {
    static_cast<RealModeCpu*>(user)->flushPendingRead();
    Pc& pc = static_cast<RealModeCpu*>(user)->pc_;
    if (offset < kBiosTickAddress + 4 && offset + size > kBiosTickAddress) pc.readBiosTicks();
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) value |= static_cast<uint64_t>(pc.memory().read8(static_cast<uint32_t>(offset + i))) << (8 * i);
    return value;
  }

  static void biosPageWrite(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* user) {
    static_cast<RealModeCpu*>(user)->flushPendingRead();
    Pc& pc = static_cast<RealModeCpu*>(user)->pc_;
    for (unsigned i = 0; i < size; ++i) pc.memory().write8(static_cast<uint32_t>(offset + i), static_cast<uint8_t>(value >> (8 * i)));
  }

  static void interrupt(uc_engine* uc, uint32_t number, void* user) {
    RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
    cpu.flushPendingRead();
    uint32_t eax = readRegister(uc, UC_X86_REG_EAX);
    const uint32_t edx = readRegister(uc, UC_X86_REG_EDX);
    const uint32_t cs = readRegister(uc, UC_X86_REG_CS), ip = readRegister(uc, UC_X86_REG_EIP);
    if (number == kIntBreakpoint && cs == kReturnSegment && ip == kReturnOffset + 1u) {
      cpu.returned_ = true;
      unicorn().emuStop(uc);
      return;
    }
    if (number == kIntDos && ((eax >> 8) & 0xFF) == kDosDisplayChar) {
      char c = static_cast<char>(edx & 0xFF);
      cpu.pc_.consoleWrite(c);
      eax = (eax & ~0xFFu) | static_cast<uint8_t>(c);  // DOS returns the character in AL
      unicorn().regWrite(uc, UC_X86_REG_EAX, &eax);
      return;
    }
    cpu.stopWith(uc, CpuStop::unhandledInterrupt, "int " + hexDigits(number, 2) + "h with AX=" + hexDigits(eax & 0xFFFF, 4));
  }

  static void bootBlock(uc_engine*, uint64_t address, uint32_t size, void* user) {
    static_cast<RealModeCpu*>(user)->bootBlock(static_cast<uint32_t>(address), size);
  }

  static void bootInterrupt(uc_engine*, uint32_t number, void* user) {
    static_cast<RealModeCpu*>(user)->bootInterrupt(number);
  }

  static bool store(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t value, void* user) {
    return static_cast<RealModeCpu*>(user)->serveStore(address, size, value);
  }

  static bool invalidInstruction(uc_engine* uc, void* user) {
    static_cast<RealModeCpu*>(user)->stopWith(uc, CpuStop::invalidInstruction, "");
    return false;
  }

  static bool invalidMemory(uc_engine* uc, uc_mem_type type, uint64_t address, int size, int64_t, void* user) {
    const char* what = type == UC_MEM_WRITE_UNMAPPED ? "write" : type == UC_MEM_FETCH_UNMAPPED ? "fetch" : "read";
    static_cast<RealModeCpu*>(user)->stopWith(
        uc, CpuStop::memoryFault, std::string(what) + " of " + std::to_string(size) + " at linear " + hexDigits(static_cast<uint32_t>(address), 6));
    return false;
  }
};

void RealModeCpu::stopWith(void* uc, CpuStop stop, const std::string& detail) {
  if (fault_stop_ == CpuStop::returned) {
    const uint32_t cs = readRegister(engine(uc), UC_X86_REG_CS), ip = readRegister(engine(uc), UC_X86_REG_EIP);
    fault_stop_ = stop;
    fault_ = detail + (detail.empty() ? "" : " ") + "at " + codeAddress(cs, ip);
  }
  unicorn().emuStop(engine(uc));
}

RealModeCpu::RealModeCpu(Pc& pc, CpuMode mode) : pc_(pc), mode_(mode) {
  if (const support::Result<const Unicorn*> loaded = loadUnicorn(); !loaded.ok()) {
    open_error_ = loaded.error();
    return;
  }
  uc_engine* uc = nullptr;
  uc_err err = unicorn().open(UC_ARCH_X86, UC_MODE_16, &uc);
  if (err != UC_ERR_OK) {
    open_error_ = std::string("uc_open: ") + unicorn().strError(err);
    return;
  }
  uc_ = uc;
  // The megabyte, and once more above it: with A20 off, FFFF:0010 and up
  // wrap to the bottom of memory, as sim::linearAddress has it.
  const bool boot = mode == CpuMode::boot;
  for (uint32_t base : {0u, kMemoryBytes}) {
    if (boot) {
      // In boot mode the first page is RAM like the rest: the tick count
      // is kept current from the clock as code runs.
      const uint32_t bytes = base == 0 ? kMemoryBytes : kHighMemoryBytes;
      if (err == UC_ERR_OK) err = unicorn().memMapPtr(uc, base, bytes, UC_PROT_ALL, pc_.memory().data());
      continue;
    }
    if (err == UC_ERR_OK)
      err = unicorn().mmioMap(uc, base, kBiosPageBytes, &Hooks::biosPageRead, this, &Hooks::biosPageWrite, this);
    const uint32_t rest = (base == 0 ? kMemoryBytes : kHighMemoryBytes) - kBiosPageBytes;
    if (err == UC_ERR_OK)
      err = unicorn().memMapPtr(uc, base + kBiosPageBytes, rest, UC_PROT_ALL, pc_.memory().data() + kBiosPageBytes);
  }
  if (err != UC_ERR_OK) {
    open_error_ = std::string("uc_mem_map_ptr: ") + unicorn().strError(err);
    return;
  }
  uc_hook h;
  // In boot mode the host makes the stores (realmode_stores.cpp): the
  // memory is read-only to Unicorn, and its hook for that comes first.
  if (boot) {
    code_bytes_.assign(kMemoryBytes / 64, 0);
    if (!readOnlyToUnicorn(0, kMemoryBytes) || !readOnlyToUnicorn(kMemoryBytes, kHighMemoryBytes) ||
        unicorn().hookAdd(uc, &h, UC_HOOK_MEM_WRITE_PROT, reinterpret_cast<void*>(&Hooks::store), this, 1, 0) != UC_ERR_OK) {
      open_error_ = "uc_mem_protect: the memory's stores could not be taken over";
      return;
    }
  }
  const uc_err hooks[] = {
      unicorn().hookAdd(uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&Hooks::portIn), this, 1, 0, UC_X86_INS_IN),
      unicorn().hookAdd(uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&Hooks::portOut), this, 1, 0, UC_X86_INS_OUT),
      boot ? unicorn().hookAdd(uc, &h, UC_HOOK_BLOCK, reinterpret_cast<void*>(&Hooks::bootBlock), this, 1, 0)
           : unicorn().hookAdd(uc, &h, UC_HOOK_BLOCK, reinterpret_cast<void*>(&Hooks::block), this, 1, 0),
      boot ? unicorn().hookAdd(uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(&Hooks::bootInterrupt), this, 1, 0)
           : unicorn().hookAdd(uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(&Hooks::interrupt), this, 1, 0),
      unicorn().hookAdd(uc, &h, UC_HOOK_INSN_INVALID, reinterpret_cast<void*>(&Hooks::invalidInstruction), this, 1, 0),
      unicorn().hookAdd(uc, &h, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&Hooks::invalidMemory), this, 1, 0),
  };
  for (uc_err e : hooks) {
    if (e != UC_ERR_OK && open_error_.empty()) open_error_ = std::string("uc_hook_add: ") + unicorn().strError(e);
  }
}

RealModeCpu::~RealModeCpu() {
  if (uc_) unicorn().close(engine(uc_));
}

void RealModeCpu::loadRegisters(const RealModeRegisters& r, uint16_t cs, uint16_t ip) {
  uc_engine* uc = engine(uc_);
  struct {
    int id;
    uint32_t value;
  } const regs[] = {
      {UC_X86_REG_EAX, r.eax}, {UC_X86_REG_EBX, r.ebx}, {UC_X86_REG_ECX, r.ecx}, {UC_X86_REG_EDX, r.edx},
      {UC_X86_REG_ESI, r.esi}, {UC_X86_REG_EDI, r.edi}, {UC_X86_REG_EBP, r.ebp}, {UC_X86_REG_ESP, r.esp},
      {UC_X86_REG_DS, r.ds},   {UC_X86_REG_ES, r.es},   {UC_X86_REG_FS, r.fs},   {UC_X86_REG_GS, r.gs},
      {UC_X86_REG_SS, r.ss},   {UC_X86_REG_EFLAGS, r.eflags}, {UC_X86_REG_CS, cs}, {UC_X86_REG_EIP, ip},
  };
  for (const auto& reg : regs) unicorn().regWrite(uc, reg.id, &reg.value);
}

RealModeRegisters RealModeCpu::storeRegisters(uint16_t* cs, uint16_t* ip) {
  uc_engine* uc = engine(uc_);
  RealModeRegisters r;
  auto get = [uc](int id) { return readRegister(uc, id); };
  r.eax = get(UC_X86_REG_EAX);
  r.ebx = get(UC_X86_REG_EBX);
  r.ecx = get(UC_X86_REG_ECX);
  r.edx = get(UC_X86_REG_EDX);
  r.esi = get(UC_X86_REG_ESI);
  r.edi = get(UC_X86_REG_EDI);
  r.ebp = get(UC_X86_REG_EBP);
  r.esp = get(UC_X86_REG_ESP);
  r.ds = static_cast<uint16_t>(get(UC_X86_REG_DS));
  r.es = static_cast<uint16_t>(get(UC_X86_REG_ES));
  r.fs = static_cast<uint16_t>(get(UC_X86_REG_FS));
  r.gs = static_cast<uint16_t>(get(UC_X86_REG_GS));
  r.ss = static_cast<uint16_t>(get(UC_X86_REG_SS));
  r.eflags = get(UC_X86_REG_EFLAGS);
  *cs = static_cast<uint16_t>(get(UC_X86_REG_CS));
  *ip = static_cast<uint16_t>(get(UC_X86_REG_EIP));
  return r;
}

void RealModeCpu::codeChanged(uint32_t linear, uint32_t bytes) {
  if (uc_ && bytes)
    unicorn().ctl(engine(uc_), UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), static_cast<uint64_t>(linear),
                  static_cast<uint64_t>(linear) + bytes);
}

bool RealModeCpu::startRun(CpuMode needed, const char* refusal, FarCallResult& result) {
  if (mode_ != needed || !open_error_.empty()) {
    result.stop = CpuStop::emulatorError;
    result.detail = mode_ != needed ? refusal : open_error_;
    return false;
  }
  fault_.clear();
  fault_stop_ = CpuStop::returned;
  pending_.active = false;
  block_is_rep_insb_ = block_may_end_in_rep_insb_ = false;
  block_scanned_ = true;
  return true;
}

FarCallResult RealModeCpu::farCall(uint16_t segment, uint16_t offset, RealModeRegisters& registers) {
  FarCallResult result;
  if (!startRun(CpuMode::driverCalls, "a far call needs the processor in driver-call mode", result)) return result;
  uc_engine* uc = engine(uc_);
  Memory& memory = pc_.memory();
  const uint32_t stop = linearAddress(kReturnSegment, kReturnOffset);
  memory.write8(stop, kInt3Opcode);

  // CALL FAR: the return segment, then the offset, below SS:SP.
  RealModeRegisters at = registers;
  uint16_t sp = static_cast<uint16_t>(at.esp);
  sp = static_cast<uint16_t>(sp - 2);
  memory.write16(linearAddress(at.ss, sp), kReturnSegment);
  sp = static_cast<uint16_t>(sp - 2);
  memory.write16(linearAddress(at.ss, sp), kReturnOffset);
  at.esp = (at.esp & 0xFFFF0000u) | sp;

  loadRegisters(at, segment, offset);
  returned_ = false;
  constexpr uint64_t kNoEndAddress = 0xFFFFFFFF;
  uc_err err = unicorn().emuStart(uc, linearAddress(segment, offset), kNoEndAddress,
                            static_cast<uint64_t>(watchdog_ms_) * 1000, 0);
  flushPendingRead();

  uint16_t cs = 0, ip = 0;
  registers = storeRegisters(&cs, &ip);
  if (fault_stop_ != CpuStop::returned) {
    result.stop = fault_stop_;
    result.detail = fault_;
  } else if (err != UC_ERR_OK) {
    result.stop = CpuStop::emulatorError;
    result.detail = std::string(unicorn().strError(err)) + " at " + farAddress(cs, ip);
  } else if (!returned_) {
    // uc_emu_start came back by itself: a HLT, or the watchdog.
    uint8_t previous = memory.read8(linearAddress(cs, static_cast<uint16_t>(ip - 1)));
    result.stop = previous == kHltOpcode ? CpuStop::halted : CpuStop::watchdog;
    result.detail = "at " + farAddress(cs, ip);
  }
  return result;
}

}  // namespace sim
