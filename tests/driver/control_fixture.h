// A loaded driver image on a simulated PC, with every port access the
// drive control layer makes recorded, for tests that call DriveService
// directly as the request layer and initialisation do.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/control/drive_service.h"
#include "driver/image.h"
#include "driver/platform/host_driver.h"
#include "sim/pc.h"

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

inline std::string hexBytes(const std::vector<uint8_t>& bytes) {
  std::string out;
  char text[4];
  for (uint8_t b : bytes) {
    std::snprintf(text, sizeof text, "%02X ", b);
    out += text;
  }
  return out;
}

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

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() : driver_(pc_) {
    driver_.activate();
    pc_.bus().setTrace([this](const sim::IoAccess& a) {
      if (recording_) trace_.push_back(a);
    });
  }

  driver::ServiceResult call(uint8_t service, const driver::ServiceArgs& args = {}) {
    driver_.activate();
    return driver::DriveService(service, args);
  }
  Outcome callOutcome(uint8_t service, const driver::ServiceArgs& args = {}) {
    return outcomeOf(call(service, args));
  }

  driver::DriveControlBlock& block() { return driver_.image().control; }
  driver::RequestState& requestState() { return driver_.image().request; }

  std::vector<uint8_t> memoryBytes(platform::FarPtr at, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    pc_.memory().readBlock(sim::linearAddress(at.segment, at.offset), bytes.data(), count);
    return bytes;
  }
  void putBytes(platform::FarPtr at, const std::vector<uint8_t>& bytes) {
    pc_.memory().writeBlock(sim::linearAddress(at.segment, at.offset), bytes.data(), bytes.size());
  }

  void clearTrace() { trace_.clear(); }
  const std::vector<sim::IoAccess>& trace() const { return trace_; }
  void setRecording(bool on) { recording_ = on; }

  uint64_t elapsedTicks() { return pc_.clock().elapsedTicks(); }

  sim::Pc pc_;
  hostplatform::LoadedDriver driver_;
  std::vector<sim::IoAccess> trace_;
  bool recording_ = true;
};

}  // namespace controltest
