#include "host/host_driver.h"

#include <cstring>
#include <new>

#include "driver/entries.h"
#include "host/host_platform.h"
#include "sim/pc/pc.h"

namespace hostplatform {

LoadedDriver::LoadedDriver(sim::Pc& pc, uint16_t loadSegment)
    : pc_(pc),
      segment_(loadSegment),
      image_bytes_(kHostImageBytes),
      resident_bytes_(kHostImageBytes) {
  uint8_t* at = pc.memory().data() + sim::linearAddress(loadSegment, 0);
  new (at) driver::DriverImage(driver::initialImage());
}

void LoadedDriver::activate() { bind(&pc_, segment_); }

driver::DriverImage& LoadedDriver::image() {
  return *reinterpret_cast<driver::DriverImage*>(pc_.memory().data() + sim::linearAddress(segment_, 0));
}

void LoadedDriver::strategy(dosdev::FarPtr request) {
  activate();
  driver::strategyEntry(request);
}

void LoadedDriver::interrupt() {
  activate();
  driver::interruptEntry();
}

void LoadedDriver::call(dosdev::FarPtr request) {
  strategy(request);
  interrupt();
}

}  // namespace hostplatform
