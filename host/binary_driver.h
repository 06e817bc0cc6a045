// The driver file VEL001.SYS loaded on the simulated PC as DOS loads a
// device driver (its bytes copied to loadSegment:0000) and called on an
// emulated real-mode processor: strategy with ES:BX = the request header,
// then interrupt, each a far call to the offset the device header names.
// The same RequestClient that drives the host build drives this one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_driver.h"
#include "sim/cpu/realmode_cpu.h"
#include "support/result.h"

namespace hostplatform {

// The whole file. Refused with a reason: not a regular file, larger than
// the one 64 KB segment a device driver may take, or without a device
// header (a character device's attributes, entries inside the file).
support::Result<std::vector<uint8_t>> readDriverFile(const std::string& path);

// Where the build puts the file, for tests and tools of this tree.
std::string builtDriverFilePath(const std::string& binaryDir);

class BinaryDriver : public LoadedDriver {
 public:
  BinaryDriver(sim::Pc& pc, const std::vector<uint8_t>& file, uint16_t loadSegment = kDefaultLoadSegment);

  void strategy(dosdev::FarPtr request) override;
  void interrupt() override;

  // DOS's registers at each call (ES and BX are set for strategy), and what
  // the last call handed back.
  sim::RealModeRegisters& callerRegisters() { return caller_; }
  const sim::RealModeRegisters& registersAfterLastCall() const { return after_; }
  // Every call that did not return normally, in order; empty while all is well.
  const std::vector<sim::FarCallResult>& failedCalls() const { return failed_; }
  size_t failedCallCount() const override { return failed_.size(); }
  std::string lastFailedCall() const override;
  // Such a call is also reported on standard error, unless the caller
  // reports failedCalls() in its own words (a driver file other than
  // VEL001.SYS, say).
  void reportFailuresOnStderr(bool on) { report_failures_ = on; }
  sim::RealModeCpu& cpu() { return *cpu_; }

 private:
  void run(uint16_t entryOffset, sim::RealModeRegisters registers);

  std::unique_ptr<sim::RealModeCpu> cpu_;
  sim::RealModeRegisters caller_;
  sim::RealModeRegisters after_;
  std::vector<sim::FarCallResult> failed_;
  bool report_failures_ = true;
};

}  // namespace hostplatform
