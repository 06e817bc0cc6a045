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
//
// In boot mode (realmode_boot.cpp) it is a whole PC's processor instead: the
// first page is plain RAM, every interrupt goes through the vector table,
// an INT executed inside the BIOS segment's stub range is served by the host
// (an InterruptServer), and virtual time moves with the code that runs. A
// program may switch to protected mode; an exception it takes there goes
// through its interrupt table (protected_mode.cpp).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/pc/isa_bus.h"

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
  serverStopped,        // boot mode: the host's interrupt service ended the run
  timeLimit,            // boot mode: the virtual time limit was reached
  stopRequested,        // boot mode: the run's stop request was set
};
const char* cpuStopName(CpuStop stop);

struct [[nodiscard]] FarCallResult {
  CpuStop stop = CpuStop::returned;
  std::string detail;  // for a person: what stopped it, and where
  bool ok() const { return stop == CpuStop::returned; }
};
std::ostream& operator<<(std::ostream& out, const FarCallResult& r);

// Boot mode: the interrupt services the host gives in place of a BIOS ROM.
class InterruptServer {
 public:
  enum class Outcome : uint8_t {
    served,       // registers and flags as the service leaves them
    unsupported,  // no such service: carry set, AH = 86h, as a BIOS answers
    stop,         // end the run here; a later run calls the service again
  };
  virtual ~InterruptServer() = default;
  // `flags` holds the caller's FLAGS (as its INT pushed them) and is what it
  // gets back.
  virtual Outcome serve(uint8_t vector, RealModeRegisters& registers, uint16_t& flags) = 0;
};

// Where boot mode's BIOS entry stubs lie: vector n points at
// F000:kBiosStubOffset + 4n, which holds `INT n; IRET`.
constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kBiosStubOffset = 0xE000;
constexpr uint32_t kBiosStubBytes = 4;
// FFFF:0010 and up reach 64 KB past the megabyte, mapped again over its start.
constexpr uint32_t kHighMemoryBytes = 0x10000;

enum class CpuMode : uint8_t { driverCalls, boot };

// Limits of one run in boot mode; 0 is none.
struct BootRunLimits {
  // Virtual time the run may go on for; each restartTimeLimit (the BIOS's
  // at every wait for a key) gives it that long again from then.
  uint64_t virtualNs = 0;
  uint32_t realMs = 0;  // wall-clock time the whole run may take
  // Set (by a signal handler, say) to end the run; looked at before each
  // translated block.
  const volatile std::sig_atomic_t* stopRequest = nullptr;
};

class RealModeCpu {
 public:
  // Where a far call returns to: the processor's reset entry, ROM on a PC,
  // which no program on the simulated PC uses.
  static constexpr uint16_t kReturnSegment = 0xF000;
  static constexpr uint16_t kReturnOffset = 0xFFF0;

  explicit RealModeCpu(Pc& pc, CpuMode mode = CpuMode::driverCalls);
  ~RealModeCpu();
  RealModeCpu(const RealModeCpu&) = delete;
  RealModeCpu& operator=(const RealModeCpu&) = delete;

  // Far call segment:offset with the caller's registers; on return they hold
  // what the callee left. The return address goes on the caller's stack at
  // SS:SP, as a CALL FAR pushes it.
  FarCallResult farCall(uint16_t segment, uint16_t offset, RealModeRegisters& registers);

  // Boot mode: run from segment:offset with these registers until the
  // server stops it, a limit is reached, or it faults; on return the
  // registers, cs and ip are where it stopped, so a second run goes on.
  FarCallResult run(uint16_t& cs, uint16_t& ip, RealModeRegisters& registers, const BootRunLimits& limits);
  // Boot mode: called every so often while a run goes on (every 65,536
  // translated blocks, some milliseconds), for a host that shows the
  // screen as it changes, whether or not the program looks at the keyboard.
  void setPeriodicHook(std::function<void()> hook) { periodic_hook_ = std::move(hook); }
  // Boot mode, from a service during a run: the virtual time limit counts
  // from now (the program has stopped to wait, so far it has not run away).
  void restartTimeLimit();
  // Boot mode: who serves the interrupts the stubs execute, and the vector
  // table pointing every vector at its stub.
  void setInterruptServer(InterruptServer* server) { server_ = server; }
  void installBiosStubs();
  // Boot mode: virtual time one translated block costs to run: a jump's
  // worth for the block, and some per byte of its code (an instruction is
  // some three bytes), about a 386's pace.
  void setBlockCost(uint32_t blockNs, uint32_t byteNs) {
    block_ns_ = blockNs;
    block_ns_per_byte_ = byteNs;
  }
  // Blocks run since the processor was made (the turns of a poll loop it
  // skipped counted as run).
  uint64_t blocksRun() const { return blocks_run_; }
  // Boot mode: turns of poll loops skipped (realmode_poll_skip.cpp).
  uint64_t turnsSkipped() const { return turns_skipped_; }
  // Boot mode: a digest of the interrupts taken (vector, where from, AX)
  // since the last call, so that a service can tell a program going round
  // the same loop from one at work.
  uint64_t takeInterruptTrail() {
    const uint64_t trail = interrupt_trail_;
    interrupt_trail_ = 0;
    return trail;
  }
  // Boot mode: interrupts of 20h and up (the operating system's, not the
  // BIOS's) taken since the last call.
  uint32_t takeSystemInterrupts() {
    const uint32_t n = system_interrupts_;
    system_interrupts_ = 0;
    return n;
  }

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
  // Before a far call or a run: false, with `result` saying why, when the
  // processor is in another mode or never opened; else the last run's stop
  // and block state cleared.
  bool startRun(CpuMode needed, const char* refusal, FarCallResult& result);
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

  // Boot mode (realmode_boot.cpp).
  void bootBlock(uint32_t address, uint32_t size);
  void bootInterrupt(uint32_t number);
  void serveStub(uint8_t vector, uint16_t cs, uint16_t ip);
  // Boot mode: stores made by the host (realmode_stores.cpp).
  bool readOnlyToUnicorn(uint32_t base, uint32_t bytes);
  bool serveStore(uint64_t address, int size, int64_t value);
  void markCode(uint32_t address, uint32_t size);
  bool dropCodeWritten(uint32_t at, uint32_t size);

  // Boot mode: a poll loop's idle turns skipped (realmode_poll_skip.cpp),
  // looked for as each block is about to run.
  void watchPollBlock(uint32_t address);
  uint64_t nextPollEventNs(const PollTurn& turn) const;
  void skipIdleTurns(const PollTurn& turn, uint64_t turn_ns, uint64_t turn_blocks);
  void notePollVerdict(uint32_t anchor, bool idle);

  // Boot mode with CR0.PE set (protected_mode.cpp).
  bool inProtectedMode() const;
  uint32_t segmentBase(uint16_t selector) const;
  uint32_t codeLinear() const;  // CS:EIP as a linear address, in either mode
  void protectedModeInterrupt(uint32_t vector);

  Pc& pc_;
  CpuMode mode_ = CpuMode::driverCalls;
  InterruptServer* server_ = nullptr;
  uint32_t block_ns_ = 100;
  uint32_t block_ns_per_byte_ = 25;
  uint64_t blocks_run_ = 0;
  uint64_t interrupt_trail_ = 0;
  uint32_t system_interrupts_ = 0;
  uint64_t next_tick_ns_ = 0;
  uint64_t time_limit_ns_ = 0;  // absolute virtual time; 0 none
  uint64_t virtual_limit_ns_ = 0;  // the run's limit, for restartTimeLimit
  const volatile std::sig_atomic_t* stop_request_ = nullptr;
  std::optional<std::chrono::steady_clock::time_point> real_deadline_;  // the run's wall-clock limit
  std::function<void()> periodic_hook_;
  bool server_stopped_ = false;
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
  // The poll watch (realmode_poll_skip.cpp). A turn is the run from one
  // arrival at the anchor block to the next.
  struct PollAnchor {
    uint32_t address = 0;
    uint32_t failures = 0;  // turns that looked idle and were not
  };
  struct PollWatch {
    bool anchored = false;
    uint32_t anchor = 0;
    uint64_t startNs = 0;  // of the turn under way
    uint64_t startBlocks = 0;
    uint32_t startInterrupts = 0;
    uint64_t lastNs = 0;  // length of the last turn
    uint64_t lastBlocks = 0;
    PollTurn lastTurn;
    uint32_t similar = 0;     // turns in a row like the one before
    uint32_t dissimilar = 0;  // turns in a row unlike it
    // The turn under way is looked at closely: its stores, and the
    // registers it began with.
    bool verifying = false;
    bool memoryChanged = false;
    RealModeRegisters registers;
    uint16_t cs = 0, ip = 0;
    std::array<PollAnchor, 8> failed{};
    uint32_t nextFailed = 0;
  } poll_;
  uint32_t interrupts_taken_ = 0;
  uint64_t turns_skipped_ = 0;

  // Boot mode: a bit for each byte of the megabyte that translated code
  // was made from (wrapped above it).
  std::vector<uint64_t> code_bytes_;

  // 4 KB pages of the megabyte where code ran: a block input stored there
  // must drop the translations.
  std::array<bool, 256> code_pages_{};
};

}  // namespace sim
