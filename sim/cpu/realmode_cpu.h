// A real x86 processor in real mode (Unicorn, 16-bit mode) wired into the
// simulated PC: its first megabyte is the PC's memory, IN/OUT/INS go to the
// ISA bus (`rep insb` as one block read, realmode_block_input.cpp), a read
// of the BIOS tick count at 0040:006C costs virtual time as
// it does for the host-built driver (Pc::readBiosTicks), and int 21h
// function 02h writes to the DOS console. Other interrupts and faults stop
// the processor and are reported: nothing else of DOS or a BIOS is there.
//
// Used to run a DOS program's code as DOS would call it, one far call at a
// time; the device driver file VEL001.SYS is what it is for.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <array>
#include <string>

namespace sim {

class Pc;

// The caller's processor state around a far call.
struct RealModeRegisters {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0, esp = 0xFFF0;
  uint16_t ds = 0, es = 0, fs = 0, gs = 0, ss = 0x7000;
  uint32_t eflags = 0x0202;  // interrupts enabled, as DOS calls a driver
};
bool operator==(const RealModeRegisters& a, const RealModeRegisters& b);
inline bool operator!=(const RealModeRegisters& a, const RealModeRegisters& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& out, const RealModeRegisters& r);

enum class CpuStop : uint8_t {
  returned,             // the callee returned far to the caller
  unhandledInterrupt,   // an interrupt or exception nobody here serves
  invalidInstruction,
  memoryFault,          // outside the first megabyte
  halted,               // HLT somewhere else than the return address
  watchdog,             // still running after the watchdog's wall-clock limit
  emulatorError,
};
const char* cpuStopName(CpuStop stop);

struct [[nodiscard]] FarCallResult {
  CpuStop stop = CpuStop::returned;
  std::string detail;  // for a person: what stopped it, and where
  bool ok() const { return stop == CpuStop::returned; }
};
std::ostream& operator<<(std::ostream& out, const FarCallResult& r);

class RealModeCpu {
 public:
  // Where a far call returns to: the processor's reset entry, ROM on a PC,
  // which no program on the simulated PC uses.
  static constexpr uint16_t kReturnSegment = 0xF000;
  static constexpr uint16_t kReturnOffset = 0xFFF0;

  explicit RealModeCpu(Pc& pc);
  ~RealModeCpu();
  RealModeCpu(const RealModeCpu&) = delete;
  RealModeCpu& operator=(const RealModeCpu&) = delete;

  // Far call segment:offset with the caller's registers; on return they hold
  // what the callee left. The return address goes on the caller's stack at
  // SS:SP, as a CALL FAR pushes it.
  FarCallResult farCall(uint16_t segment, uint16_t offset, RealModeRegisters& registers);

  // The processor keeps its translations of code it has run; memory written
  // by the host (not by the emulated code) is not watched, so whoever puts
  // new code where code ran before says so here.
  void codeChanged(uint32_t linear, uint32_t bytes);

  // Wall-clock limit of one call, a guard against a callee that never
  // returns (the emulated code's own time is virtual and unlimited). 0, the
  // default, is none: Unicorn starts a timer thread for every call that has
  // one, which costs more than a short request itself.
  void setWatchdogMs(uint32_t ms) { watchdog_ms_ = ms; }

  // Hooks call back into these.
  struct Hooks;

 private:
  void loadRegisters(const RealModeRegisters& r, uint16_t cs, uint16_t ip);
  RealModeRegisters storeRegisters(uint16_t* cs, uint16_t* ip);
  // From a hook: end the call with this reason (the first one counts).
  void stopWith(void* uc, CpuStop stop, const std::string& detail);

  // Block input: `rep insb` served as one transfer of the ISA bus
  // (realmode_block_input.cpp).
  void enterBlock(uint32_t address, uint32_t size);
  uint8_t portInByte(uint16_t port);
  uint8_t serveRepInsb(uint16_t port);
  void flushPendingRead();
  bool continuesPendingRead(uint16_t es, uint16_t di, uint16_t cx) const;
  void dropCodeUnder(uint16_t segment, uint16_t offset, uint32_t bytes);

  Pc& pc_;
  void* uc_ = nullptr;  // uc_engine
  std::string fault_;
  CpuStop fault_stop_ = CpuStop::returned;
  bool returned_ = false;
  uint32_t watchdog_ms_ = 0;
  std::string open_error_;

  // The translation block about to run: Unicorn ends a block after every
  // `rep` string instruction, so a block that starts with `rep insb` holds
  // that one instruction, and each of its turns after the first is one run
  // of it.
  bool block_is_rep_insb_ = false;
  // A block whose last bytes could be a `rep insb`: its last port read may
  // be the first byte of a block input, done before the block runs again at
  // the instruction. Its trace line waits until that is known.
  bool block_may_end_in_rep_insb_ = false;
  uint32_t block_start_ = 0;
  uint32_t block_end_ = 0;
  // Most blocks read no port: their bytes are looked at only when one does.
  bool block_scanned_ = false;
  void scanBlock();
  struct PendingRead {
    bool active = false;
    uint16_t port = 0;
    uint8_t value = 0;
    uint32_t blockEnd = 0;
    uint16_t es = 0;
    uint16_t di = 0;
    uint16_t cx = 0;
    bool down = false;
  } pending_;
  // 4 KB pages of the megabyte where code ran: a block input stored there
  // must drop the translations.
  std::array<bool, 256> code_pages_{};
};

}  // namespace sim
