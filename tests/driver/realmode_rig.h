// The driver file VEL001.SYS as built, loaded on a simulated PC and called on
// the emulated real-mode processor, beside the host build of the same
// sources on a second, identical PC: tests ask both the same and compare.
// The symbol list the build writes next to the file (VEL001.sym) says where
// the stubs, the stack and the break lie.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/driver_machine.h"
#include "tests/support/hex_text.h"

namespace drivertest {

using test_support::builtDriverFile;
using test_support::DriverBuild;
using test_support::hexDigits;
using test_support::withDataDisc;

struct DriverSymbol {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// `nm -S -n` lines: "offset [size] type name".
inline std::map<std::string, DriverSymbol> readDriverSymbols() {
  std::map<std::string, DriverSymbol> out;
  std::ifstream in(std::string(CDROM_BINARY_DIR) + "/driver/VEL001.sym");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    DriverSymbol s;
    if (w.size() == 4) {
      s.offset = static_cast<uint32_t>(std::stoul(w[0], nullptr, 16));
      s.size = static_cast<uint32_t>(std::stoul(w[1], nullptr, 16));
    } else if (w.size() == 3) {
      s.offset = static_cast<uint32_t>(std::stoul(w[0], nullptr, 16));
    } else {
      continue;
    }
    out[w.back()] = s;
  }
  return out;
}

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

  void TearDown() override {
    if (!file_) return;
    for (const sim::FarCallResult& r : file_->binary()->failedCalls()) ADD_FAILURE() << "a call into VEL001.SYS: " << r;
  }

  OnePc& file() { return *file_; }
  OnePc& host() { return *host_; }

 private:
  std::unique_ptr<OnePc> file_;
  std::unique_ptr<OnePc> host_;
};

// A trace as a sequence of port cycles: the emulated processor hands a
// `rep insb` to the bus one byte at a time, the host build as one block, so
// block reads count as that many single reads; the bytes read are compared
// where they land, in the caller's buffer.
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
