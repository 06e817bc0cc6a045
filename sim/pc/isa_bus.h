// The ISA I/O port space of the simulated PC.
//
// Devices claim port ranges; a read of a port nobody decodes answers FFh, as
// the floating bus of a PC does, and a write to one goes nowhere. Every access
// costs virtual time (an 8-bit ISA I/O cycle takes about a microsecond), and
// can be traced for a person watching the protocol.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace sim {

class Clock;

using Port = uint16_t;

class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual uint8_t ioRead(Port port) = 0;
  virtual void ioWrite(Port port, uint8_t value) = 0;
  // `rep insb` from one port; devices with a data FIFO may do better than
  // byte by byte.
  virtual void ioReadBlock(Port port, uint8_t* dst, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) dst[i] = ioRead(port);
  }

  // For skipping the idle turns of a poll loop (Pc::readBiosTicks): the
  // virtual time until which a read of `port` just made would answer the
  // same and change nothing by being made again; 0 promises nothing.
  virtual uint64_t steadyUntilNs(Port) { return 0; }
  // Whether writing `value` to `port` now would change nothing at all.
  virtual bool writeChangesNothing(Port, uint8_t) { return false; }
};

constexpr uint64_t kSteadyForever = UINT64_MAX;

// The port accesses between two reads of the tick count: one turn of a poll
// loop, when the program is polling.
// Once an access has changed something the turn cannot be an idle one, and
// the rest of it is not recorded: such a turn equals no other.
struct PollTurn {
  uint32_t accesses = 0;
  uint64_t signature = 0;                   // of each access's kind, port and value, in order
  uint64_t steadyUntilNs = kSteadyForever;  // 0 when an access changed something
  bool mayBeIdle() const { return steadyUntilNs != 0; }
  bool sameAccesses(const PollTurn& o) const {
    return mayBeIdle() && o.mayBeIdle() && accesses == o.accesses && signature == o.signature;
  }
};

struct IoAccess {
  enum class Kind { read, write, readBlock } kind = Kind::read;
  Port port = 0;
  uint8_t value = 0;   // the byte moved (first byte of a block)
  uint32_t count = 1;  // bytes moved
};

std::string formatAccess(const IoAccess& access);  // "out 302 08", "in 301 DA"

class IsaBus {
 public:
  explicit IsaBus(Clock& clock);

  void attach(Port first, uint32_t count, IoDevice* device);
  void detach(IoDevice* device);

  // `traced` false leaves the line to the caller: a processor that learns
  // only afterwards that a read was the first of a block input traces the
  // whole block once, with trace().
  uint8_t in(Port port, bool traced = true);
  void out(Port port, uint8_t value);
  // `rep insb`: count bytes from one port, one line in the trace. A count of
  // 0 moves nothing and is no bus cycle at all.
  void inBlock(Port port, uint8_t* dst, uint32_t count, bool traced = true);

  void setTrace(std::function<void(const IoAccess&)> trace) { trace_ = std::move(trace); }
  bool traced() const { return static_cast<bool>(trace_); }
  void trace(const IoAccess& access) const {
    if (trace_) trace_(access);
  }
  void setAccessCostNs(uint64_t ns) { access_ns_ = ns; }
  uint64_t accessCostNs() const { return access_ns_; }
  uint64_t accessCount() const { return accesses_; }
  // Accesses a processor found it need not make (the idle turns of a poll
  // loop it skipped), counted as if made.
  void countSkippedAccesses(uint64_t n) { accesses_ += n; }

  // Whether accesses are gathered into turns at all (Pc::setFastForward).
  void setTurnsKept(bool on) { keep_turns_ = on; }
  bool turnsKept() const { return keep_turns_; }
  // The accesses since the last call, and a fresh turn begun.
  PollTurn takeTurn() {
    PollTurn t = turn_;
    turn_ = PollTurn{};
    return t;
  }

 private:
  Clock& clock_;
  std::array<IoDevice*, 0x10000> devices_{};
  std::function<void(const IoAccess&)> trace_;
  uint64_t access_ns_ = 1000;
  uint64_t accesses_ = 0;
  PollTurn turn_;
  bool keep_turns_ = true;

  // Whether this access still belongs in the turn's record.
  bool recordingTurn() const { return keep_turns_ && turn_.mayBeIdle(); }
  void noteAccess(IoAccess::Kind kind, Port port, uint32_t value, uint64_t steadyUntilNs);
};

}  // namespace sim
