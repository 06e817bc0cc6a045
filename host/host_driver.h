// The driver loaded on the simulated PC, as DOS loads a device driver: its
// image copied into memory at a load segment, and its two entries called
// with the far address of a request header.
#pragma once

#include <cstdint>
#include <string>

#include "driver/image.h"
#include "protocol/far_pointer.h"

namespace sim {
class Pc;
}

namespace hostplatform {

constexpr uint16_t kDefaultLoadSegment = 0x0A00;
// Bytes the host build's image takes from the load segment: every
// LoadedDriver, the driver file's too, lays that image out there first.
constexpr uint32_t kHostImageBytes = sizeof(driver::DriverImage);

class LoadedDriver {
 public:
  explicit LoadedDriver(sim::Pc& pc, uint16_t loadSegment = kDefaultLoadSegment);
  virtual ~LoadedDriver() = default;

  // Point the driver code at this machine (done by every call below).
  void activate();

  // Virtual so that the driver file run on an emulated processor
  // (binary_driver.h) takes the same requests.
  virtual void strategy(dosdev::FarPtr request);
  virtual void interrupt();
  // Strategy, then interrupt, as DOS calls them for every request.
  void call(dosdev::FarPtr request);

  uint16_t segment() const { return segment_; }
  sim::Pc& pc() { return pc_; }
  driver::DriverImage& image();
  // Bytes from the load segment that the loaded image occupies, and what of
  // them stays the driver's: all until INIT has answered, then the part
  // before the break address (whoever sent INIT says so).
  uint32_t imageBytes() const { return image_bytes_; }
  uint32_t residentBytes() const { return resident_bytes_; }
  void setResidentBytes(uint32_t bytes) { resident_bytes_ = bytes; }

  // Calls that did not return as a driver's call returns (only the driver
  // file on an emulated processor can fail so), and what the last one did.
  virtual size_t failedCallCount() const { return 0; }
  virtual std::string lastFailedCall() const { return {}; }

 protected:
  void setImageBytes(uint32_t bytes) { image_bytes_ = resident_bytes_ = bytes; }

 private:
  sim::Pc& pc_;
  uint16_t segment_;
  uint32_t image_bytes_;
  uint32_t resident_bytes_;
};

}  // namespace hostplatform
