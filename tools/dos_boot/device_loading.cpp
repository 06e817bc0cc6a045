#include "tools/dos_boot/device_loading.h"

#include <algorithm>

#include "host/request_client.h"
#include "support/hex_text.h"
#include "sim/pc/pc.h"
#include "tools/dos_boot/driver_file.h"

namespace dosboot {

namespace {

// A driver's INIT that has not returned after this much wall-clock time
// never will: it is looping in code that is no driver's.
constexpr uint32_t kInitWatchdogMs = 20000;

std::string farText(uint32_t linear) { return support::farAddress(linear >> 4, linear & 0xF); }

std::string stopWhy(const sim::FarCallResult& r) {
  switch (r.stop) {
    case sim::CpuStop::unhandledInterrupt:
      return "it asked for " + r.detail +
             ", which this PC does not offer (only the DOS console, int 21h function 02h, is there for drivers)";
    case sim::CpuStop::watchdog:
      return "its INIT did not come back within " + std::to_string(kInitWatchdogMs / 1000) + " seconds (" +
             r.detail + ")";
    default:
      return std::string(sim::cpuStopName(r.stop)) + (r.detail.empty() ? "" : " " + r.detail);
  }
}

}  // namespace

DeviceLoad loadDevice(sim::Pc& pc, const std::vector<uint8_t>& file, const std::string& deviceText,
                      uint16_t segment, uint16_t endSegment) {
  DeviceLoad load;
  load.segment = segment;
  const support::Result<DriverImageFile> made = driverImage(file, segment);
  if (!made.ok()) {
    load.why = made.error();
    return load;
  }
  const DriverImageFile& image = made.value();
  const uint32_t start = sim::linearAddress(segment, 0);
  const uint32_t end = static_cast<uint32_t>(endSegment) << 4;
  // The harness's loader lays out the host build's image first; a smaller
  // file must not leave that behind in memory DOS regards as free.
  const size_t footprint = std::max(image.bytes.size(), size_t{hostplatform::kHostImageBytes});
  if (start + footprint > end) {
    load.outcome = DeviceLoad::Outcome::noRoom;
    load.why = "there is not enough free memory for its " + std::to_string(image.bytes.size()) + " bytes";
    return load;
  }
  auto drv = std::make_unique<hostplatform::BinaryDriver>(pc, image.bytes, segment);
  for (size_t i = image.bytes.size(); i < footprint; ++i) pc.memory().write8(static_cast<uint32_t>(start + i), 0);
  drv->reportFailuresOnStderr(false);
  drv->cpu().setWatchdogMs(kInitWatchdogMs);

  pc.takeConsole();
  hostplatform::RequestClient client(*drv);
  hostplatform::InitAnswer answer = client.init(deviceText);
  load.report = pc.takeConsole();
  drv->cpu().setWatchdogMs(0);  // later requests are short; the timer costs more than they do

  if (!drv->failedCalls().empty()) {
    load.outcome = DeviceLoad::Outcome::stopped;
    load.why = stopWhy(drv->failedCalls().front());
    return load;
  }
  const uint32_t breakAt = sim::linearAddress(answer.breakAddress.segment, answer.breakAddress.offset);
  if (breakAt <= start) {
    load.outcome = DeviceLoad::Outcome::dropped;
    return load;
  }
  if (breakAt > end) {
    load.outcome = DeviceLoad::Outcome::noRoom;
    load.why = "its INIT asks to keep memory up to " + farText(breakAt) + ", past the end of free memory at " +
               farText(end);
    return load;
  }
  load.outcome = DeviceLoad::Outcome::installed;
  load.endSegment = static_cast<uint16_t>((breakAt + 15) >> 4);
  load.driver = std::move(drv);
  return load;
}

}  // namespace dosboot
