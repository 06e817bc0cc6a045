#include "host/binary_driver.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "sim/pc/pc.h"

namespace hostplatform {

namespace {
constexpr size_t kSegmentBytes = 0x10000;
}  // namespace

DriverFile readDriverFile(const std::string& path) {
  DriverFile f;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    f.error = "cannot open " + path;
    return f;
  }
  f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (f.bytes.size() < sizeof(driver::DeviceHeader)) {
    f.error = path + " is too short for a device header";
  } else if (f.bytes.size() > kSegmentBytes) {
    f.error = path + " is larger than one 64 KB segment";
  }
  if (!f.ok()) f.bytes.clear();
  return f;
}

std::string builtDriverFilePath(const std::string& binaryDir) { return binaryDir + "/driver/VEL001.SYS"; }

BinaryDriver::BinaryDriver(sim::Pc& pc, const std::vector<uint8_t>& file, uint16_t loadSegment)
    : LoadedDriver(pc, loadSegment), cpu_(std::make_unique<sim::RealModeCpu>(pc)) {
  // Over the host image the base class placed: the file is what DOS loads.
  pc.memory().writeBlock(sim::linearAddress(loadSegment, 0), file.data(), file.size());
  cpu_->codeChanged(sim::linearAddress(loadSegment, 0), static_cast<uint32_t>(file.size()));
}

void BinaryDriver::run(uint16_t entryOffset, sim::RealModeRegisters registers) {
  sim::FarCallResult r = cpu_->farCall(segment(), entryOffset, registers);
  after_ = registers;
  if (!r.ok()) {
    if (report_failures_)
      std::fprintf(stderr, "VEL001.SYS: call of %04X:%04X: %s\n", segment(), entryOffset,
                   (std::string(sim::cpuStopName(r.stop)) + " " + r.detail).c_str());
    failed_.push_back(std::move(r));
  }
}

void BinaryDriver::strategy(platform::FarPtr request) {
  sim::RealModeRegisters r = caller_;
  r.es = request.segment;
  r.ebx = (r.ebx & 0xFFFF0000u) | request.offset;
  run(image().header.strategy, r);
}

void BinaryDriver::interrupt() { run(image().header.interrupt, caller_); }

}  // namespace hostplatform
