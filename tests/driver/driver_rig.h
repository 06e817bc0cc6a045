// The driver on a whole simulated PC with every port access recorded as
// text, for tests that go through the driver's real entries as DOS and the
// CD-ROM extension program do.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/driver_builds.h"
#include "tests/support/driver_machine.h"
#include "tests/support/driver_symbols.h"
#include "tests/support/hex_text.h"

namespace drivertest {

using test_support::cardAt;
using test_support::DriverBuild;
using test_support::hexDigits;
using test_support::withDataDisc;

class DriverRig : public test_support::DriverMachine {
 public:
  explicit DriverRig(sim::MachineConfig config = withDataDisc(), DriverBuild build = DriverBuild::host)
      : DriverMachine(std::move(config), build), build_(build) {
    watchPorts([this](const sim::IoAccess& a) {
      if (recording) trace.push_back(sim::formatAccess(a));
    });
  }

  hostplatform::InitAnswer init(const std::string& line = "C:\\CDROM\\VEL001.SYS") {
    hostplatform::InitAnswer a = client().init(line);
    report = pc().takeConsole();
    return a;
  }

  std::string headerName() { return std::string(image().header.name, 8); }
  // The break a successful INIT answers on this build.
  uint16_t keptBreak() const { return test_support::keptBreakOffset(build_); }

  // Drive commands seen on the data port since the trace was cleared: every
  // byte written right after the control register was set to 08h.
  std::vector<uint8_t> commandBytes() const {
    std::vector<uint8_t> out;
    bool next = false;
    for (const std::string& line : trace) {
      unsigned port = 0, value = 0;
      if (std::sscanf(line.c_str(), "out %X %X", &port, &value) != 2) continue;
      if (next && port == dataPort) {
        out.push_back(static_cast<uint8_t>(value));
        next = false;
      }
      if (port == controlPort && value == 0x08) next = true;
    }
    return out;
  }

  bool recording = true;
  std::vector<std::string> trace;
  std::string report;
  unsigned dataPort = 0x300;
  unsigned controlPort = 0x302;

 private:
  DriverBuild build_;
};

}  // namespace drivertest
