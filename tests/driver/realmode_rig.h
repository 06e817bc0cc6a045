// The driver file VEL001.SYS as built, loaded on a simulated PC and called on
// the emulated real-mode processor, beside the host build of the same
// sources on a second, identical PC: tests ask both the same and compare.
// The symbol list the build writes next to the file (VEL001.sym) says where
// the stubs, the stack and the break lie (tests/support/driver_symbols.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/driver_machine.h"
#include "tests/support/driver_symbols.h"
#include "tests/support/hex_text.h"

namespace drivertest {

using test_support::builtDriverFile;
using test_support::DriverBuild;
using test_support::hexDigits;
using test_support::withDataDisc;

using test_support::DriverSymbol;
using test_support::readDriverSymbols;

// One PC with one driver, every port access recorded as text.
class OnePc : public test_support::DriverMachine {
 public:
  OnePc(const sim::MachineConfig& config, DriverBuild build) : DriverMachine(config, build) {
    watchPorts([this](const sim::IoAccess& a) { trace.push_back(sim::formatAccess(a)); });
  }

  sim::Memory& memory() { return pc().memory(); }
  std::string takeConsole() { return pc().takeConsole(); }

  std::vector<std::string> trace;
};

// The file and the host build side by side, on PCs built alike.
class RealModeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(builtDriverFile().empty()) << "VEL001.SYS not built"; }

  void start(const sim::MachineConfig& config = withDataDisc()) {
    file_ = std::make_unique<OnePc>(config, DriverBuild::file);
    host_ = std::make_unique<OnePc>(config, DriverBuild::host);
  }

  OnePc& file() { return *file_; }
  OnePc& host() { return *host_; }

 private:
  std::unique_ptr<OnePc> file_;
  std::unique_ptr<OnePc> host_;
};

// A trace as a sequence of port cycles: a block read counts as that many
// single reads, and the values read are left out; the bytes read are
// compared where they land, in the caller's buffer.
inline std::vector<std::string> portCycles(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    unsigned port = 0, count = 0;
    if (std::sscanf(line.c_str(), "insb %X x%u", &port, &count) == 2) {
      char one[16];
      std::snprintf(one, sizeof one, "in %02X", port);
      out.insert(out.end(), count, one);
    } else if (line.rfind("in ", 0) == 0) {
      out.push_back(line.substr(0, line.rfind(' ')));
    } else {
      out.push_back(line);
    }
  }
  return out;
}

}  // namespace drivertest
