// A whole simulated PC with the card and drive, the driver loaded on it, and
// the request client, for tests that go through the driver's real entries
// as DOS and the CD-ROM extension program do.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/request_client.h"
#include "host/host_driver.h"
#include "sim/disc/generated_disc.h"
#include "sim/devices/machine.h"
#include "hex_text.h"

namespace drivertest {

inline std::string hex4(uint16_t v) { return testtext::hexDigits(v, 4); }

inline sim::MachineConfig withDataDisc(uint32_t sectors = 3000) {
  sim::MachineConfig c;
  c.disc = sim::GeneratedDisc::dataDisc(sectors);
  return c;
}

class DriverRig {
 public:
  explicit DriverRig(sim::MachineConfig config = withDataDisc())
      : machine_(std::make_unique<sim::Machine>(std::move(config))), driver(machine_->pc()), client(driver) {
    machine_->pc().bus().setTrace([this](const sim::IoAccess& a) {
      if (recording) trace.push_back(sim::formatAccess(a));
    });
  }

  hostplatform::InitAnswer init(const std::string& line = "C:\\CDROM\\VEL001.SYS") {
    hostplatform::InitAnswer a = client.init(line);
    report = machine_->pc().takeConsole();
    return a;
  }

  sim::Machine& machine() { return *machine_; }
  sim::CdDrive& drive() { return machine_->drive(); }
  driver::DriverImage& image() { return driver.image(); }
  std::string headerName() { return std::string(image().header.name, 8); }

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
  std::unique_ptr<sim::Machine> machine_;

 public:
  hostplatform::LoadedDriver driver;
  hostplatform::RequestClient client;
};

}  // namespace drivertest
