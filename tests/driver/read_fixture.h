// The driver loaded on a PC with the card and drive, a data disc made from
// an image file in the drive, and every port access recorded: the situation
// the CD-ROM extension program reads files in. Requests go in through the
// request client as DOS sends them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/disc/disc_image.h"
#include "tests/support/driver_builds.h"
#include "tests/support/driver_machine.h"
#include "tests/support/hex_text.h"
#include "tests/support/scratch_folder.h"

namespace readtest {

using hostplatform::Addressing;
using hostplatform::ReadMode;
using dosdev::FarPtr;
using test_support::hex0x;

// User data in which every sector and every byte position differ.
inline std::vector<uint8_t> patternedSectors(uint32_t sectors) {
  std::vector<uint8_t> bytes(static_cast<size_t>(sectors) * 2048);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i / 2048) * 101 + 7);
  return bytes;
}

struct ReadSetup {
  uint32_t sectors = 64;
  std::string switches;    // after the driver's file name, e.g. "/X:1"
  int dmaChannel = 3;      // the card's jumper
  bool instant = true;     // no seek or rotation delays
  std::string imagePath;   // an image file instead of the patterned one
};

class ReadFixture : public test_support::DriverTest {
 protected:
  void start(const ReadSetup& setup = {}) {
    if (setup.imagePath.empty()) {
      user_ = patternedSectors(setup.sectors);
      imagePath_ = folder_.write("disc.iso", user_);
    } else {
      imagePath_ = setup.imagePath;
    }
    support::Result<sim::OpenedDisc> opened = sim::openDiscImage(imagePath_);
    ASSERT_TRUE(opened.ok()) << opened.error();
    sim::MachineConfig config;
    config.dmaChannel = setup.dmaChannel;
    config.timingInstant = setup.instant;
    config.disc = std::move(opened->disc);
    rig_ = std::make_unique<test_support::DriverMachine>(std::move(config), build_);
    rig_->watchPorts([this](const sim::IoAccess& a) {
      if (recording_) trace_.push_back(a);
    });
    std::string line = "C:\\CDROM\\VEL001.SYS /D:KORVEX1";
    if (!setup.switches.empty()) line += " " + setup.switches;
    (void)client().init(line);
    ASSERT_NE(rig_->pc().console().find("Device Name"), std::string::npos) << rig_->pc().console();
    trace_.clear();
  }

  hostplatform::RequestClient& client() { return rig_->client(); }
  sim::Machine& machine() { return rig_->machine(); }
  sim::CdDrive& drive() { return rig_->drive(); }
  driver::DriverImage& image() { return rig_->image(); }

  std::vector<uint8_t> memory(uint32_t linear, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    rig_->pc().memory().readBlock(linear, bytes.data(), count);
    return bytes;
  }
  std::vector<uint8_t> memory(FarPtr at, uint32_t count) {
    return memory(sim::linearAddress(at.segment, at.offset), count);
  }
  void fillMemory(uint32_t linear, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) rig_->pc().memory().write8(linear + i, value);
  }
  // The user data of HSG sector `hsg` as the image holds it.
  std::vector<uint8_t> userSector(uint32_t hsg) const {
    return std::vector<uint8_t>(user_.begin() + hsg * 2048, user_.begin() + (hsg + 1) * 2048);
  }

  // Port writes of the recorded trace, as "out 300 61" lines.
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const sim::IoAccess& a : trace_)
      if (a.kind == sim::IoAccess::Kind::write) out.push_back(sim::formatAccess(a));
    return out;
  }
  // The bytes written to the card's data register (commands and parameters).
  std::vector<uint8_t> commandBytes() const {
    std::vector<uint8_t> out;
    for (const sim::IoAccess& a : trace_)
      if (a.kind == sim::IoAccess::Kind::write && a.port == 0x300) out.push_back(a.value);
    return out;
  }
  bool sentCommand(uint8_t command) const {
    for (uint8_t b : commandBytes())
      if (b == command) return true;
    return false;
  }
  std::string traceText() const {
    std::string out;
    std::string last;
    int repeats = 0;
    for (const sim::IoAccess& a : trace_) {
      std::string line = sim::formatAccess(a);
      if (line == last) {
        ++repeats;
        continue;
      }
      if (repeats) out += "  (x" + std::to_string(repeats + 1) + ")\n";
      repeats = 0;
      out += line + "\n";
      last = line;
    }
    return out;
  }

  test_support::ScratchFolder folder_{"read-test"};
  std::vector<uint8_t> user_;
  std::string imagePath_;
  std::unique_ptr<test_support::DriverMachine> rig_;
  std::vector<sim::IoAccess> trace_;
  bool recording_ = true;
};

// On both builds; instantiated once, in read_long_test.cpp, for every file's tests.
class ReadTest : public test_support::OnEachBuild<ReadFixture> {};

}  // namespace readtest
