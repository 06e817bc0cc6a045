#include "tools/common/session.h"

#include "host/binary_driver.h"

namespace tools {

Session::Session(const SessionOptions& options)
    : machine_(std::make_unique<sim::Machine>(options.machine)),
      driver_(options.driverFile.empty()
                  ? std::make_unique<hostplatform::LoadedDriver>(machine_->pc())
                  : std::make_unique<hostplatform::BinaryDriver>(machine_->pc(), options.driverFile)),
      client_(*driver_),
      deviceLine_(options.deviceLine) {
  machine_->drive().faults() = options.faults;
  // The request client says in its own words when a call does not return.
  if (auto* file = dynamic_cast<hostplatform::BinaryDriver*>(driver_.get())) file->reportFailuresOnStderr(false);
}

Session::Session(std::shared_ptr<sim::Machine> machine, std::unique_ptr<hostplatform::LoadedDriver> driver)
    : machine_(std::move(machine)), driver_(std::move(driver)), client_(*driver_), stayed_(true) {}

std::string Session::start() {
  pc().takeConsole();
  hostplatform::InitAnswer a = client_.init(deviceLine_);
  start_failure_ = client_.failure();
  // DOS keeps the driver only when the break address lies past its start.
  stayed_ = a.breakAddress.segment != driver_->segment() || a.breakAddress.offset != 0;
  return pc().takeConsole();
}

void Session::setTrace(std::ostream* out) {
  if (!out) {
    pc().bus().setTrace(nullptr);
    return;
  }
  pc().bus().setTrace([out](const sim::IoAccess& a) { *out << sim::formatAccess(a) << "\n"; });
}

}  // namespace tools
