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

#include "host/request_client.h"
#include "host/host_driver.h"
#include "host/binary_driver.h"
#include "sim/disc/generated_disc.h"
#include "sim/devices/machine.h"
#include "hex_text.h"

namespace drivertest {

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

inline const std::vector<uint8_t>& builtDriverFile() {
  static const hostplatform::DriverFile file =
      hostplatform::readDriverFile(hostplatform::builtDriverFilePath(CDROM_BINARY_DIR));
  return file.bytes;
}

inline sim::MachineConfig dataDiscMachine(uint32_t sectors = 3000) {
  sim::MachineConfig c;
  c.disc = sim::GeneratedDisc::dataDisc(sectors);
  return c;
}

// One PC with one driver: the file on the emulated processor, or the host
// build called directly.
class OnePc {
 public:
  OnePc(const sim::MachineConfig& config, bool binary) : machine_(std::make_unique<sim::Machine>(config)) {
    if (binary) {
      auto b = std::make_unique<hostplatform::BinaryDriver>(machine_->pc(), builtDriverFile());
      binary_ = b.get();
      driver_ = std::move(b);
    } else {
      driver_ = std::make_unique<hostplatform::LoadedDriver>(machine_->pc());
    }
    client_ = std::make_unique<hostplatform::RequestClient>(*driver_);
    machine_->pc().bus().setTrace([this](const sim::IoAccess& a) { trace.push_back(sim::formatAccess(a)); });
  }

  hostplatform::RequestClient& client() { return *client_; }
  hostplatform::LoadedDriver& driver() { return *driver_; }
  hostplatform::BinaryDriver* binary() { return binary_; }  // null for the host build
  sim::Machine& machine() { return *machine_; }
  sim::Memory& memory() { return machine_->pc().memory(); }
  std::string takeConsole() { return machine_->pc().takeConsole(); }

  std::vector<std::string> trace;

 private:
  std::unique_ptr<sim::Machine> machine_;
  std::unique_ptr<hostplatform::LoadedDriver> driver_;
  hostplatform::BinaryDriver* binary_ = nullptr;
  std::unique_ptr<hostplatform::RequestClient> client_;
};

// The file and the host build side by side, on PCs built alike.
class RealModeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(builtDriverFile().empty()) << "VEL001.SYS not built"; }

  void start(const sim::MachineConfig& config = dataDiscMachine()) {
    file_ = std::make_unique<OnePc>(config, true);
    host_ = std::make_unique<OnePc>(config, false);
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

inline std::string hex(uint32_t v, int digits = 4) { return testtext::hexDigits(v, digits); }

}  // namespace drivertest
