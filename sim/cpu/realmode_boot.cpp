// Boot mode: the processor of a whole PC rather than a driver's caller.
//
// Unicorn's interrupt hook takes the place of real-mode vectoring, so the
// hook does what the processor would: push FLAGS, CS and IP, clear IF and
// TF, and go on at the vector table's address. Every vector starts out at
// its own stub in the BIOS segment, `INT n; IRET`; the INT executed there is
// the host's to serve, and the IRET returns with the flags the service left
// in the caller's frame. A program that hooks a vector and chains to the old
// one arrives at the same stub.
//
// Nothing reads a timer here, so virtual time moves with execution: each
// translated block that runs costs time by its size, and the clock keeps the
// tick count at 0040:006C current as it passes.
#include "sim/cpu/unicorn_library.h"

#include <chrono>

#include "sim/cpu/realmode_cpu.h"
#include "sim/cpu/register_parts.h"
#include "sim/cpu/x86.h"
#include "sim/pc/pc.h"
#include "support/hex_text.h"

namespace sim {

using support::farAddress;
using support::hexDigits;

namespace {

constexpr uint32_t kVectors = 256;
constexpr uint8_t kUnsupportedFunction = 0x86;
constexpr uint32_t kFirstSystemInterrupt = 0x20;
constexpr uint32_t kVideoInterrupt = 0x10;
constexpr uint32_t kKeyboardInterrupt = 0x16;

}  // namespace

void RealModeCpu::installBiosStubs() {
  Memory& memory = pc_.memory();
  for (uint32_t n = 0; n < kVectors; ++n) {
    const uint16_t offset = static_cast<uint16_t>(kBiosStubOffset + n * kBiosStubBytes);
    const uint32_t stub = linearAddress(kBiosSegment, offset);
    memory.write8(stub, kIntOpcode);
    memory.write8(stub + 1, static_cast<uint8_t>(n));
    memory.write8(stub + 2, kIretOpcode);
    memory.write8(stub + 3, kNopOpcode);
    memory.write16(n * 4, offset);
    memory.write16(n * 4 + 2, kBiosSegment);
  }
  codeChanged(linearAddress(kBiosSegment, kBiosStubOffset), kVectors * kBiosStubBytes);
  codeChanged(0, kVectors * 4);
}

void RealModeCpu::bootBlock(uint32_t address, uint32_t size) {
  watchPollBlock(address);
  ++blocks_run_;
  pc_.clock().advance(block_ns_ + static_cast<uint64_t>(size) * block_ns_per_byte_);
  if (time_limit_ns_ != 0 && pc_.clock().nowNs() >= time_limit_ns_) {
    stopWith(uc_, CpuStop::timeLimit, "");
    return;
  }
  if (stop_request_ && *stop_request_) {
    stopWith(uc_, CpuStop::stopRequested, "");
    return;
  }
  // The wall clock is looked at here rather than by Unicorn's time-out,
  // whose thread wakes every few microseconds for as long as a run lasts.
  constexpr uint64_t kWallClockBlocksMask = 0x3FF;
  if (real_deadline_ && (blocks_run_ & kWallClockBlocksMask) == 0 && std::chrono::steady_clock::now() >= *real_deadline_) {
    stopWith(uc_, CpuStop::watchdog, "");
    return;
  }
  constexpr uint64_t kPeriodicBlocksMask = 0xFFFF;
  if (periodic_hook_ && (blocks_run_ & kPeriodicBlocksMask) == 0) periodic_hook_();
  markCode(address, size);
  enterBlock(address, size);
}

void RealModeCpu::bootInterrupt(uint32_t number) {
  uc_engine* uc = engine(uc_);
  flushPendingRead();
  ++interrupts_taken_;
  if (inProtectedMode()) {
    protectedModeInterrupt(number);
    return;
  }
  const uint16_t cs = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_CS));
  const uint16_t ip = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_EIP));
  const uint32_t stubs_end = kBiosStubOffset + kVectors * kBiosStubBytes;
  if (cs == kBiosSegment && ip >= kBiosStubOffset + kIntInstructionBytes && ip <= stubs_end &&
      (ip - kBiosStubOffset - kIntInstructionBytes) % kBiosStubBytes == 0 &&
      (ip - kBiosStubOffset - kIntInstructionBytes) / kBiosStubBytes == number) {
    serveStub(static_cast<uint8_t>(number), cs, ip);
    return;
  }
  // What the processor does on an interrupt in real mode.
  Memory& memory = pc_.memory();
  const uint32_t eflags = readRegister(uc, UC_X86_REG_EFLAGS);
  const uint64_t taken = static_cast<uint64_t>(number) << 48 | static_cast<uint64_t>(cs) << 32 | static_cast<uint64_t>(ip) << 16 |
                         (readRegister(uc, UC_X86_REG_EAX) & 0xFFFF);
  // Writing to the screen is no work that keeps a program from waiting (a
  // full-screen program redraws between its looks at the keyboard), and a
  // look itself is the same look whatever else its registers hold.
  if (number != kVideoInterrupt && number != kKeyboardInterrupt) interrupt_trail_ = (interrupt_trail_ ^ taken) * 0x100000001B3ull;
  if (number >= kFirstSystemInterrupt) ++system_interrupts_;
  const uint16_t ss = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_SS));
  const uint32_t esp = readRegister(uc, UC_X86_REG_ESP);
  uint16_t sp = static_cast<uint16_t>(esp);
  sp = static_cast<uint16_t>(sp - 2);
  memory.write16(linearAddress(ss, sp), static_cast<uint16_t>(eflags));
  sp = static_cast<uint16_t>(sp - 2);
  memory.write16(linearAddress(ss, sp), cs);
  sp = static_cast<uint16_t>(sp - 2);
  memory.write16(linearAddress(ss, sp), ip);
  const uint32_t new_sp = (esp & 0xFFFF0000u) | sp;
  const uint32_t new_flags = eflags & ~static_cast<uint32_t>(kInterruptFlag | kTrapFlag);
  const uint32_t new_ip = memory.read16((number & 0xFF) * 4);
  const uint32_t new_cs = memory.read16((number & 0xFF) * 4 + 2);
  unicorn().regWrite(uc, UC_X86_REG_ESP, &new_sp);
  unicorn().regWrite(uc, UC_X86_REG_EFLAGS, &new_flags);
  unicorn().regWrite(uc, UC_X86_REG_CS, &new_cs);
  unicorn().regWrite(uc, UC_X86_REG_EIP, &new_ip);
}

void RealModeCpu::serveStub(uint8_t vector, uint16_t cs, uint16_t ip) {
  uc_engine* uc = engine(uc_);
  if (server_ == nullptr) {
    stopWith(uc_, CpuStop::unhandledInterrupt, "int " + hexDigits(vector, 2) + "h with no BIOS");
    return;
  }
  uint16_t cs_now = 0, ip_now = 0;
  RealModeRegisters r = storeRegisters(&cs_now, &ip_now);
  Memory& memory = pc_.memory();
  const uint32_t frame_flags = linearAddress(r.ss, static_cast<uint16_t>(r.esp + 4));
  uint16_t flags = memory.read16(frame_flags);
  const InterruptServer::Outcome outcome = server_->serve(vector, r, flags);
  if (outcome == InterruptServer::Outcome::stop) {
    server_stopped_ = true;
    const uint32_t again = static_cast<uint16_t>(ip - kIntInstructionBytes);
    unicorn().regWrite(uc, UC_X86_REG_EIP, &again);
    unicorn().emuStop(uc);
    return;
  }
  if (outcome == InterruptServer::Outcome::unsupported) {
    flags |= kCarryFlag;
    r.eax = (r.eax & 0xFFFF00FFu) | (kUnsupportedFunction << 8);
  }
  memory.write16(frame_flags, flags);
  loadRegisters(r, cs, ip);
}

FarCallResult RealModeCpu::run(uint16_t& cs, uint16_t& ip, RealModeRegisters& registers, const BootRunLimits& limits) {
  FarCallResult result;
  if (!startRun(CpuMode::boot, "a run needs the processor in boot mode", result)) return result;
  uc_engine* uc = engine(uc_);
  Clock& clock = pc_.clock();
  virtual_limit_ns_ = limits.virtualNs;
  restartTimeLimit();
  const auto started = std::chrono::steady_clock::now();
  loadRegisters(registers, cs, ip);
  server_stopped_ = false;
  constexpr uint64_t kNoEndAddress = 0xFFFFFFFF;
  stop_request_ = limits.stopRequest;
  real_deadline_.reset();
  if (limits.realMs) real_deadline_ = started + std::chrono::milliseconds(limits.realMs);
  for (;;) {
    if (real_deadline_ && std::chrono::steady_clock::now() >= *real_deadline_) {
      result.stop = CpuStop::watchdog;
      break;
    }
    const uint32_t from = codeLinear();
    const uc_err err = unicorn().emuStart(uc, from, kNoEndAddress, 0, 0);
    flushPendingRead();
    const uint16_t at_cs = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_CS));
    const uint16_t at_ip = static_cast<uint16_t>(readRegister(uc, UC_X86_REG_EIP));
    if (fault_stop_ != CpuStop::returned) {
      result.stop = fault_stop_;
      result.detail = fault_;
      break;
    }
    if (server_stopped_) {
      result.stop = CpuStop::serverStopped;
      result.detail = "at " + farAddress(at_cs, at_ip);
      break;
    }
    if (err != UC_ERR_OK) {
      result.stop = CpuStop::emulatorError;
      result.detail = std::string(unicorn().strError(err)) + " at " + farAddress(at_cs, at_ip);
      break;
    }
    // Back by itself: a HLT.
    const bool halted = pc_.memory().read8(codeLinear() - 1) == kHltOpcode;
    if (!halted) continue;
    if ((readRegister(uc, UC_X86_REG_EFLAGS) & kInterruptFlag) == 0) {
      result.stop = CpuStop::halted;
      result.detail = "with interrupts off at " + farAddress(at_cs, at_ip);
      break;
    }
    // Waiting for an interrupt: the next one is the timer's.
    clock.advance(Clock::nsForTicks(clock.elapsedTicks() + 1) - clock.nowNs());
    if (time_limit_ns_ != 0 && clock.nowNs() >= time_limit_ns_) {
      result.stop = CpuStop::timeLimit;
      result.detail = "halted at " + farAddress(at_cs, at_ip);
      break;
    }
  }
  poll_.anchored = false;
  registers = storeRegisters(&cs, &ip);
  if (result.stop == CpuStop::watchdog) result.detail = "after " + std::to_string(limits.realMs) + " ms at " + farAddress(cs, ip);
  time_limit_ns_ = 0;
  virtual_limit_ns_ = 0;
  stop_request_ = nullptr;
  real_deadline_.reset();
  return result;
}

void RealModeCpu::restartTimeLimit() {
  time_limit_ns_ = virtual_limit_ns_ ? pc_.clock().nowNs() + virtual_limit_ns_ : 0;
}

}  // namespace sim
