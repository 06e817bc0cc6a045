// The driver loaded on a PC with the card and drive, a data disc made from
// an image file in the drive, and every port access recorded: the situation
// the CD-ROM extension program reads files in. Requests go in through the
// request client as DOS sends them.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/request_client.h"
#include "host/host_driver.h"
#include "sim/disc/disc_image.h"
#include "sim/devices/machine.h"

namespace readtest {

using hostplatform::Addressing;
using hostplatform::ReadMode;
using platform::FarPtr;

inline std::string hex16(uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", v);
  return text;
}

// A folder for image files, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/read-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchFolder() { (void)std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return full;
  }

 private:
  std::string path_;
};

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

class ReadTest : public ::testing::Test {
 protected:
  void start(const ReadSetup& setup = {}) {
    std::shared_ptr<sim::Disc> disc;
    if (setup.imagePath.empty()) {
      user_ = patternedSectors(setup.sectors);
      imagePath_ = folder_.write("disc.iso", user_);
    } else {
      imagePath_ = setup.imagePath;
    }
    sim::DiscOpenResult opened = sim::openDiscImage(imagePath_);
    ASSERT_TRUE(opened.ok()) << opened.error;
    disc = std::move(opened.disc);
    sim::MachineConfig config;
    config.dmaChannel = setup.dmaChannel;
    config.timingInstant = setup.instant;
    config.disc = disc;
    machine_ = std::make_unique<sim::Machine>(config);
    driver_ = std::make_unique<hostplatform::LoadedDriver>(machine_->pc());
    client_ = std::make_unique<hostplatform::RequestClient>(*driver_);
    machine_->bus().setTrace([this](const sim::IoAccess& a) {
      if (recording_) trace_.push_back(a);
    });
    std::string line = "C:\\CDROM\\VEL001.SYS /D:KORVEX1";
    if (!setup.switches.empty()) line += " " + setup.switches;
    (void)client_->init(line);
    ASSERT_NE(machine_->pc().console().find("Device Name"), std::string::npos) << machine_->pc().console();
    trace_.clear();
  }

  hostplatform::RequestClient& client() { return *client_; }
  sim::Machine& machine() { return *machine_; }
  sim::CdDrive& drive() { return machine_->drive(); }
  driver::DriverImage& image() { return driver_->image(); }

  std::vector<uint8_t> memory(uint32_t linear, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    machine_->pc().memory().readBlock(linear, bytes.data(), count);
    return bytes;
  }
  std::vector<uint8_t> memory(FarPtr at, uint32_t count) {
    return memory(sim::linearAddress(at.segment, at.offset), count);
  }
  void fillMemory(uint32_t linear, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) machine_->pc().memory().write8(linear + i, value);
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

  ScratchFolder folder_;
  std::vector<uint8_t> user_;
  std::string imagePath_;
  std::unique_ptr<sim::Machine> machine_;
  std::unique_ptr<hostplatform::LoadedDriver> driver_;
  std::unique_ptr<hostplatform::RequestClient> client_;
  std::vector<sim::IoAccess> trace_;
  bool recording_ = true;
};

}  // namespace readtest
