// A host that talks to the card through bus ports the way the driver does:
// every register access preceded by its selection (an index write in
// indexed access), bytes awaited by polling status bit 2 against a deadline
// in virtual time. Tests use it to drive whole exchanges.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/devices/machine.h"

namespace sim {

inline std::ostream& operator<<(std::ostream& os, HeadMode m) {
  const char* names[] = {"idle", "seeking", "playing", "paused", "reading", "leadIn"};
  return os << names[static_cast<int>(m)];
}

inline std::ostream& operator<<(std::ostream& os, TrayState t) {
  const char* names[] = {"closed", "opening", "open", "closing"};
  return os << names[static_cast<int>(t)];
}

}  // namespace sim

namespace simtest {

enum class Answer { accepted, refused, noAnswer };

inline std::ostream& operator<<(std::ostream& os, Answer a) {
  return os << (a == Answer::accepted ? "accepted" : a == Answer::refused ? "refused" : "no answer");
}

struct Exchange {
  Answer answer = Answer::noAnswer;
  uint8_t ackByte = 0;                  // the byte that refused, when refused
  std::optional<uint8_t> completion;    // when one was awaited and came
  std::vector<uint8_t> reply;
};

class CardHost {
 public:
  explicit CardHost(sim::Machine& m) : m_(m), base_(m.cardConfig().basePort), mode_(m.cardConfig().accessMode) {}

  sim::IsaBus& bus() { return m_.bus(); }
  uint64_t nowNs() { return m_.clock().nowNs(); }

  // Register access with selection, as the driver makes it.
  uint8_t readStatus() { return in(select(statusIndex(), 1)); }
  uint8_t readData() { return in(select(0, 0)); }
  void writeData(uint8_t v) { out(select(0, 0), v); }
  void writeControl(uint8_t v) { out(select(controlIndex(), 2), v); }
  void writeReset() { out(select(statusIndex(), 1), 0x00); }

  // Poll bit 2 until a byte waits; nullopt after the deadline.
  std::optional<uint8_t> awaitByte(uint64_t timeout_ns = 5'000'000'000ull) {
    const uint64_t deadline = nowNs() + timeout_ns;
    while (nowNs() < deadline) {
      if ((readStatus() & 0x04) == 0) return readData();
      m_.clock().advance(20'000);  // the tick read of the poll loop
    }
    return std::nullopt;
  }

  // Steps 1-10 of a command handshake; parameters follow only an 01h.
  Answer sendCommand(const std::vector<uint8_t>& packet, uint8_t* refusedWith = nullptr) {
    writeControl(0x08);
    writeData(packet[0]);
    auto ack = awaitByteAfterControl();
    if (!ack) return Answer::noAnswer;
    if (*ack != 0x01) {
      if (refusedWith) *refusedWith = *ack;
      return Answer::refused;
    }
    if (packet.size() == 1) return Answer::accepted;
    for (size_t i = 1; i < packet.size(); ++i) writeData(packet[i]);
    auto ack2 = awaitByte();
    if (!ack2) return Answer::noAnswer;
    if (*ack2 != 0x02) {
      if (refusedWith) *refusedWith = *ack2;
      return Answer::refused;
    }
    return Answer::accepted;
  }

  // Command, optional completion, then count reply bytes.
  Exchange run(const std::vector<uint8_t>& packet, bool completion, size_t replyBytes,
               uint64_t timeout_ns = 5'000'000'000ull) {
    Exchange e;
    e.answer = sendCommand(packet, &e.ackByte);
    if (e.answer != Answer::accepted) return e;
    if (completion) {
      e.completion = awaitByte(20'000'000'000ull);
      if (!e.completion || *e.completion != 0) return e;
    }
    for (size_t i = 0; i < replyBytes; ++i) {
      auto b = awaitByte(timeout_ns);
      if (!b) break;
      e.reply.push_back(*b);
    }
    return e;
  }

  // One-byte reply commands (20h, 21h, 22h, 28h-32h).
  std::optional<uint8_t> query(uint8_t command) {
    Exchange e = run({command}, false, 1);
    if (e.answer != Answer::accepted || e.reply.empty()) return std::nullopt;
    return e.reply[0];
  }

  // Simple commands: the completion code, or nullopt.
  std::optional<uint8_t> simple(uint8_t command) { return run({command}, true, 0).completion; }

  std::vector<std::string>& trace() { return trace_; }
  void startTrace() {
    trace_.clear();
    bus().setTrace([this](const sim::IoAccess& a) { trace_.push_back(sim::formatAccess(a)); });
  }
  void stopTrace() { bus().setTrace(nullptr); }

 private:
  std::optional<uint8_t> awaitByteAfterControl() {
    // Step 4 polls before the control value 04h is written.
    const uint64_t deadline = nowNs() + 5'000'000'000ull;
    while (nowNs() < deadline) {
      if ((readStatus() & 0x04) == 0) {
        writeControl(0x04);
        return readData();
      }
      m_.clock().advance(20'000);
    }
    return std::nullopt;
  }
  uint8_t statusIndex() const { return mode_ == sim::AccessMode::indexedFirst ? 2 : 1; }
  uint8_t controlIndex() const { return mode_ == sim::AccessMode::indexedFirst ? 1 : 2; }
  sim::Port select(uint8_t index, uint8_t directOffset) {
    if (mode_ == sim::AccessMode::direct) return static_cast<sim::Port>(base_ + directOffset);
    bus().out(static_cast<sim::Port>(base_ + 3), index);
    return base_;
  }
  uint8_t in(sim::Port p) { return bus().in(p); }
  void out(sim::Port p, uint8_t v) { bus().out(p, v); }

  sim::Machine& m_;
  sim::Port base_;
  sim::AccessMode mode_;
  std::vector<std::string> trace_;
};

}  // namespace simtest
