// A PC with the card and drive, the driver loaded from a DEVICE= line and
// initialised, and a request client speaking to it as the CD-ROM extension
// program does: what the table-of-contents, IOCTL and audio tests start from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/driver_builds.h"
#include "tests/support/driver_machine.h"
#include "tests/support/hex_text.h"

namespace audiotest {

using test_support::bothBuilds;
using test_support::CasesOnEachBuild;
using test_support::eachOnBothBuilds;
using test_support::hex0x;
using test_support::hexBytes;
using test_support::namedByBuild;
using test_support::namedByOnBuild;
using test_support::OnEachBuild;

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Red Book as the driver packs it: frame, second, minute, 0.
inline uint32_t redBook(uint8_t minute, uint8_t second, uint8_t frame) {
  return static_cast<uint32_t>(minute) << 16 | static_cast<uint32_t>(second) << 8 | frame;
}
inline uint32_t redBookOfFrame(uint32_t absoluteFrame) {
  return redBook(static_cast<uint8_t>(absoluteFrame / 4500), absoluteFrame / 75 % 60, absoluteFrame % 75);
}
inline std::string redBookText(uint32_t rb) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", (rb >> 16) & 0xFF, (rb >> 8) & 0xFF, rb & 0xFF);
  return text;
}

constexpr uint64_t kNsPerSecond = 1'000'000'000ull;

struct DiskInfoAnswer {
  uint16_t status = 0;
  uint8_t first = 0;
  uint8_t last = 0;
  uint32_t leadOut = 0;
};

struct TrackInfoAnswer {
  uint16_t status = 0;
  uint32_t start = 0;  // Red Book
  uint8_t control = 0;
};

class DriverOnMachine : public test_support::DriverTest {
 protected:
  // Builds the machine with this disc (null: empty drive) and sends INIT.
  void boot(std::shared_ptr<sim::Disc> disc, sim::MachineConfig config = {}) {
    config.disc = std::move(disc);
    rig_ = std::make_unique<test_support::DriverMachine>(std::move(config), build_);
    rig_->watchPorts([this](const sim::IoAccess& a) {
      if (a.kind != sim::IoAccess::Kind::write) return;
      if (a.port == kControlPort && a.value == kCommandStart) {
        commandNext_ = true;
      } else if (a.port == kDataPort && commandNext_) {
        commands_.push_back(a.value);
        commandNext_ = false;
        if (onCommand_) onCommand_(a.value);
      }
    });
    client().init("C:\\CDROM\\VEL001.SYS /D:KORVEX1");
    rig_->pc().takeConsole();
  }

  sim::Machine& machine() { return rig_->machine(); }
  sim::CdDrive& drive() { return rig_->drive(); }
  hostplatform::RequestClient& client() { return rig_->client(); }
  driver::RequestState& state() { return rig_->image().request; }

  void waitSeconds(double seconds) { machine().clock().advance(static_cast<uint64_t>(seconds * kNsPerSecond)); }

  // Drive commands sent since the last reset of the count: the card's data
  // path is cleared (control 08h) before every command byte.
  uint64_t driveCommands() const { return commands_.size(); }
  const std::vector<uint8_t>& commandBytes() const { return commands_; }
  bool sent(uint8_t command) const {
    for (uint8_t c : commands_)
      if (c == command) return true;
    return false;
  }
  void resetCommandCount() { commands_.clear(); }
  // Called after each command byte has reached the drive: a fault set here
  // acts from the next command on, in the middle of one request.
  void onCommand(std::function<void(uint8_t command)> hook) { onCommand_ = std::move(hook); }

  hostplatform::IoctlAnswer in(uint8_t code, size_t size, std::vector<uint8_t> bytes = {}) {
    std::vector<uint8_t> block(size, 0);
    block[0] = code;
    for (size_t i = 0; i < bytes.size() && i + 1 < size; ++i) block[i + 1] = bytes[i];
    return client().ioctlInput(block);
  }
  hostplatform::IoctlAnswer out(uint8_t code, std::vector<uint8_t> bytes = {}) {
    std::vector<uint8_t> block;
    block.push_back(code);
    block.insert(block.end(), bytes.begin(), bytes.end());
    return client().ioctlOutput(block);
  }

  DiskInfoAnswer diskInfo() {
    hostplatform::IoctlAnswer a = in(10, 7);
    return DiskInfoAnswer{a.status, a.block[1], a.block[2], le32(a.block, 3)};
  }
  TrackInfoAnswer trackInfo(uint8_t track) {
    hostplatform::IoctlAnswer a = in(11, 7, {track});
    return TrackInfoAnswer{a.status, le32(a.block, 2), a.block[6]};
  }
  hostplatform::IoctlAnswer volumeSize() { return in(8, 5); }
  hostplatform::IoctlAnswer deviceStatus() { return in(6, 5); }
  hostplatform::IoctlAnswer mediaChanged() { return in(9, 2); }
  hostplatform::IoctlAnswer audioStatus() { return in(15, 11); }
  hostplatform::IoctlAnswer qChannel() { return in(12, 11); }
  hostplatform::IoctlAnswer upc() { return in(14, 11); }
  hostplatform::IoctlAnswer headLocation(uint8_t mode) { return in(1, 6, {mode}); }

  std::string describeAudio() {
    const driver::RequestState& r = state();
    char text[96];
    std::snprintf(text, sizeof text, "audioState %u, audioStart %u, audioEnd %u, muteMask %u", r.audioState,
                  r.audioStart, r.audioEnd, r.muteMask);
    return text;
  }

  static constexpr uint16_t kDataPort = 0x300;
  static constexpr uint16_t kControlPort = 0x302;
  static constexpr uint8_t kCommandStart = 0x08;

  std::unique_ptr<test_support::DriverMachine> rig_;
  std::vector<uint8_t> commands_;
  bool commandNext_ = false;
  std::function<void(uint8_t)> onCommand_;
};

}  // namespace audiotest
