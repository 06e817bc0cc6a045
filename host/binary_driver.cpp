#include "host/binary_driver.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/client_memory.h"
#include "protocol/device_header.h"
#include "sim/pc/pc.h"

namespace hostplatform {

namespace {
using dosdev::DeviceHeader;

constexpr size_t kSegmentBytes = 0x10000;

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// What a DOS device driver file starts with: a character device's header
// whose strategy and interrupt entries lie inside the file.
bool hasDeviceHeader(const std::vector<uint8_t>& b) {
  const uint16_t attributes = le16(b, offsetof(DeviceHeader, attributes));
  const uint16_t strategy = le16(b, offsetof(DeviceHeader, strategy));
  const uint16_t interrupt = le16(b, offsetof(DeviceHeader, interrupt));
  return (attributes & dosdev::kAttributeCharacterDevice) && strategy >= sizeof(DeviceHeader) && strategy < b.size() &&
         interrupt >= sizeof(DeviceHeader) && interrupt < b.size();
}
}  // namespace

support::Result<std::vector<uint8_t>> readDriverFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return support::failure("cannot open " + path + ": " + std::strerror(errno));
  // Checked before reading: a folder cannot be read, a device may never end.
  if (!S_ISREG(st.st_mode)) return support::failure(path + " is not a file");
  if (static_cast<uint64_t>(st.st_size) > kSegmentBytes) {
    return support::failure(path + " is too big for a device driver (" + std::to_string(st.st_size) +
                            " bytes; a driver file fits one 64 KB segment)");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return support::failure("cannot open " + path);
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  if (bytes.size() < sizeof(DeviceHeader)) return support::failure(path + " is too short for a device header");
  if (bytes.size() > kSegmentBytes) {
    return support::failure(path + " is too big for a device driver (a driver file fits one 64 KB segment)");
  }
  if (!hasDeviceHeader(bytes)) return support::failure(path + " has no device header (not a DOS device driver)");
  return bytes;
}

std::string builtDriverFilePath(const std::string& binaryDir) { return binaryDir + "/driver/VEL001.SYS"; }

BinaryDriver::BinaryDriver(sim::Pc& pc, const std::vector<uint8_t>& file, uint16_t loadSegment)
    : LoadedDriver(pc, loadSegment), cpu_(std::make_unique<sim::RealModeCpu>(pc)) {
  // Over the host image the base class placed: the file is what DOS loads.
  pc.memory().writeBlock(sim::linearAddress(loadSegment, 0), file.data(), file.size());
  setImageBytes(static_cast<uint32_t>(file.size()));
  caller_.ss = kCallerStackTop.segment;
  caller_.esp = kCallerStackTop.offset;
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

std::string BinaryDriver::lastFailedCall() const {
  if (failed_.empty()) return {};
  std::ostringstream text;
  text << failed_.back();
  return text.str();
}

void BinaryDriver::strategy(FarPtr request) {
  sim::RealModeRegisters r = caller_;
  r.es = request.segment;
  r.ebx = (r.ebx & 0xFFFF0000u) | request.offset;
  run(image().header.strategy, r);
}

void BinaryDriver::interrupt() { run(image().header.interrupt, caller_); }

}  // namespace hostplatform
