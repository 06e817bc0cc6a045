// The simulated PC a driver test starts from: the card and drive as the
// test configures them, the driver loaded as DOS leaves it before INIT (the
// host build of the sources, or the built file VEL001.SYS on the emulated
// processor), and the request client through which DOS's calls go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/image.h"
#include "host/binary_driver.h"
#include "host/host_driver.h"
#include "host/request_client.h"
#include "sim/disc/generated_disc.h"
#include "sim/devices/machine.h"

namespace test_support {

enum class DriverBuild {
  host,  // the driver's sources built for this machine, called directly
  file,  // VEL001.SYS as built, run on the emulated real-mode processor
};

// The card at its default port with a generated data disc in the drive.
inline sim::MachineConfig withDataDisc(uint32_t sectors = 3000) {
  sim::MachineConfig c;
  c.disc = sim::GeneratedDisc::dataDisc(sectors);
  return c;
}
// The same card jumpered to another port or access mode.
inline sim::MachineConfig cardAt(sim::Port base, sim::AccessMode mode = sim::AccessMode::direct) {
  sim::MachineConfig c = withDataDisc();
  c.basePort = base;
  c.accessMode = mode;
  return c;
}
// A PC with no card in its slots: nothing answers at the card's ports.
inline sim::MachineConfig withoutCard() {
  sim::MachineConfig c;
  c.cardPresent = false;
  return c;
}

// VEL001.SYS as the build wrote it; empty when it was not built.
inline const std::vector<uint8_t>& builtDriverFile() {
  static const std::vector<uint8_t> bytes = [] {
    support::Result<std::vector<uint8_t>> file =
        hostplatform::readDriverFile(hostplatform::builtDriverFilePath(CDROM_BINARY_DIR));
    return file.ok() ? std::move(file).value() : std::vector<uint8_t>{};
  }();
  return bytes;
}

class DriverMachine {
 public:
  explicit DriverMachine(sim::MachineConfig config = withDataDisc(), DriverBuild build = DriverBuild::host)
      : machine_(std::make_unique<sim::Machine>(std::move(config))),
        driver_(load(machine_->pc(), build)),
        client_(*driver_) {}
  DriverMachine(const DriverMachine&) = delete;
  DriverMachine& operator=(const DriverMachine&) = delete;
  // A call into the file that did not return as a far call returns (a fault
  // of the emulated processor) fails the test that made it.
  ~DriverMachine() {
    if (hostplatform::BinaryDriver* b = binary())
      for (const sim::FarCallResult& r : b->failedCalls()) ADD_FAILURE() << "a call into VEL001.SYS: " << r;
  }

  sim::Machine& machine() { return *machine_; }
  sim::Pc& pc() { return machine_->pc(); }
  sim::CdDrive& drive() { return machine_->drive(); }
  hostplatform::LoadedDriver& driver() { return *driver_; }
  // The file's loader, with its processor and failed calls; null for the host build.
  hostplatform::BinaryDriver* binary() { return dynamic_cast<hostplatform::BinaryDriver*>(driver_.get()); }
  hostplatform::RequestClient& client() { return client_; }
  driver::DriverImage& image() { return driver_->image(); }

  // Every port access from now on goes to `watch` as it is made (null: none).
  void watchPorts(std::function<void(const sim::IoAccess&)> watch) { machine_->bus().setTrace(std::move(watch)); }

 private:
  static std::unique_ptr<hostplatform::LoadedDriver> load(sim::Pc& pc, DriverBuild build) {
    if (build == DriverBuild::file) return std::make_unique<hostplatform::BinaryDriver>(pc, builtDriverFile());
    return std::make_unique<hostplatform::LoadedDriver>(pc);
  }

  // On the heap: a fixture holding the megabyte inline puts the bases after
  // it (a test's parameter interface) out of the undefined-behaviour
  // checker's reach.
  std::unique_ptr<sim::Machine> machine_;
  std::unique_ptr<hostplatform::LoadedDriver> driver_;
  hostplatform::RequestClient client_;
};

}  // namespace test_support
