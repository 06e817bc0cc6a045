// A loaded driver image on a simulated PC, with every port access the
// drive control layer makes recorded, for tests that call DriveService
// directly as the request layer and initialisation do.
// Host build only: VEL001.SYS has no entry but strategy and interrupt.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/control/drive_service.h"
#include "tests/support/driver_machine.h"
#include "tests/support/hex_text.h"

namespace controltest {

// A service's answer in a form that prints itself when a check fails.
struct Outcome {
  uint8_t error = 0;
  uint8_t resultByte = 0;
  bool operator==(const Outcome& o) const { return error == o.error && resultByte == o.resultByte; }
};
inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  char text[40];
  std::snprintf(text, sizeof text, "{error %02Xh, result %02Xh}", o.error, o.resultByte);
  return os << text;
}
inline Outcome outcomeOf(driver::ServiceResult r) { return {r.error, r.resultByte}; }

using test_support::cardAt;
using test_support::hexBytes;
using test_support::withDataDisc;
using test_support::withoutCard;

inline std::string formatTrace(const std::vector<sim::IoAccess>& trace) {
  std::string out;
  for (const sim::IoAccess& a : trace) out += sim::formatAccess(a) + "\n";
  return out;
}

// The trace with runs of identical accesses (the polls) folded into one.
inline std::vector<std::string> foldedTrace(const std::vector<sim::IoAccess>& trace) {
  std::vector<std::string> out;
  for (const sim::IoAccess& a : trace) {
    std::string line = sim::formatAccess(a);
    if (out.empty() || out.back() != line) out.push_back(line);
  }
  return out;
}

// One port access as the driver made it, with the BIOS-tick time it was made.
struct TimedAccess {
  sim::IoAccess access;
  uint64_t tick = 0;  // ticks since the machine started, midnight ignored
  bool interruptsEnabled = true;
};

class ControlTest : public ::testing::Test {
 protected:
  // Builds the machine and loads the driver image as DOS leaves it before
  // INIT. Tests that need no card call start(withoutCard()).
  void start(sim::MachineConfig config = withDataDisc()) {
    rig_.reset();
    trace_.clear();
    rig_ = std::make_unique<test_support::DriverMachine>(std::move(config));
    rig_->driver().activate();
    rig_->watchPorts([this](const sim::IoAccess& a) {
      if (recording_) trace_.push_back({a, elapsedTicks(), pc().interruptsEnabled()});
    });
  }

  // The block's port fields for a card at `base`, as the /P: switch sets them.
  void setBasePort(uint16_t base) {
    driver::DriveControlBlock& b = block();
    b.basePort = base;
    b.dataPort = b.replyPort = b.windowPort = base;
    b.statusPort = static_cast<uint16_t>(base + 1);
    b.controlPort = static_cast<uint16_t>(base + 2);
    b.indexPort = static_cast<uint16_t>(base + 3);
  }

  // Detection as initialisation runs it first, and the disc-changed report
  // of a fresh disc taken, so that a test starts from a quiet drive.
  void detectAndSettle() {
    ASSERT_EQ(callOutcome(driver::svcDetectInterface).error, driver::errNone) << formatTrace(trace());
    (void)call(driver::svcGetStatus);
    clearTrace();
  }

  driver::ServiceResult call(uint8_t service, const driver::ServiceArgs& args = {}) {
    driver().activate();
    return driver::DriveService(service, args);
  }
  Outcome callOutcome(uint8_t service, const driver::ServiceArgs& args = {}) {
    return outcomeOf(call(service, args));
  }

  sim::Machine& machine() { return rig_->machine(); }
  sim::Pc& pc() { return rig_->pc(); }
  sim::CdDrive& drive() { return rig_->drive(); }
  sim::DriveFaults& faults() { return drive().faults(); }
  hostplatform::LoadedDriver& driver() { return rig_->driver(); }
  driver::DriveControlBlock& block() { return rig_->image().control; }
  driver::RequestState& requestState() { return rig_->image().request; }

  std::vector<uint8_t> memoryBytes(uint32_t linear, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    pc().memory().readBlock(linear, bytes.data(), count);
    return bytes;
  }
  std::vector<uint8_t> memoryBytes(platform::FarPtr at, uint32_t count) {
    return memoryBytes(sim::linearAddress(at.segment, at.offset), count);
  }
  void putBytes(platform::FarPtr at, const std::vector<uint8_t>& bytes) {
    pc().memory().writeBlock(sim::linearAddress(at.segment, at.offset), bytes.data(), bytes.size());
  }
  void fillMemory(uint32_t linear, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) pc().memory().write8(linear + i, value);
  }

  void clearTrace() { trace_.clear(); }
  std::vector<sim::IoAccess> trace() const {
    std::vector<sim::IoAccess> out;
    for (const TimedAccess& t : trace_) out.push_back(t.access);
    return out;
  }
  const std::vector<TimedAccess>& timedTrace() const { return trace_; }
  // Bytes written to one port, in order.
  std::vector<uint8_t> writesTo(uint16_t port) const {
    std::vector<uint8_t> out;
    for (const TimedAccess& t : trace_)
      if (t.access.kind == sim::IoAccess::Kind::write && t.access.port == port) out.push_back(t.access.value);
    return out;
  }
  void setRecording(bool on) { recording_ = on; }

  // The trace without the polls that found nothing (status with bits 2 and
  // 1 both high), each with its index write in indexed access: what is
  // left reads like the protocol.
  std::vector<std::string> protocolTrace() {
    const driver::DriveControlBlock& b = block();
    const std::vector<sim::IoAccess> t = trace();
    auto idle = [](const sim::IoAccess& a) {
      return a.kind == sim::IoAccess::Kind::read && (a.value & 0x06) == 0x06;
    };
    std::vector<std::string> out;
    for (size_t i = 0; i < t.size(); ++i) {
      if (b.indexedAccess == 0) {
        if (t[i].port == b.statusPort && idle(t[i])) continue;
      } else if (i + 1 < t.size() && t[i].kind == sim::IoAccess::Kind::write && t[i].port == b.indexPort &&
                 t[i].value == b.statusIndex && t[i + 1].port == b.windowPort && idle(t[i + 1])) {
        ++i;
        continue;
      }
      out.push_back(sim::formatAccess(t[i]));
    }
    return out;
  }

  uint64_t elapsedTicks() { return machine().clock().elapsedTicks(); }

  std::unique_ptr<test_support::DriverMachine> rig_;
  std::vector<TimedAccess> trace_;
  bool recording_ = true;
};

}  // namespace controltest
