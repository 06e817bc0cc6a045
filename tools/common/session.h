// One cdrom-sim run: a simulated PC with the interface card and drive, the
// driver loaded on it from a DEVICE= line, and the request client that talks
// to the driver as DOS and the CD-ROM extension program do.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/request_client.h"
#include "host/host_driver.h"
#include "sim/devices/machine.h"

namespace tools {

struct SessionOptions {
  sim::MachineConfig machine;
  sim::DriveFaults faults;
  std::string deviceLine = "C:\\CDROM\\VEL001.SYS";
  // A driver file (VEL001.SYS) to load and run on the emulated processor;
  // empty: the host build of the driver.
  std::vector<uint8_t> driverFile;
};

class Session {
 public:
  explicit Session(const SessionOptions& options);
  // A session on a PC started elsewhere (dos-boot): the machine is shared
  // with whoever started it; the driver was loaded and initialised there,
  // and stayed.
  Session(std::shared_ptr<sim::Machine> machine, std::unique_ptr<hostplatform::LoadedDriver> driver);

  // Sends INIT with the DEVICE= text; returns what the driver printed.
  std::string start();
  bool driverStayed() const { return stayed_; }
  // Why INIT was not served (a line too long, a fault of the emulated
  // processor); empty when the driver answered it.
  const std::string& startFailure() const { return start_failure_; }

  sim::Machine& machine() { return *machine_; }
  sim::Pc& pc() { return machine_->pc(); }
  hostplatform::LoadedDriver& driver() { return *driver_; }
  hostplatform::RequestClient& client() { return client_; }

  // Port trace to `out` (nullptr: off).
  void setTrace(std::ostream* out);

 private:
  std::shared_ptr<sim::Machine> machine_;
  std::unique_ptr<hostplatform::LoadedDriver> driver_;
  hostplatform::RequestClient client_;
  std::string deviceLine_;
  bool stayed_ = false;
  std::string start_failure_;
};

}  // namespace tools
