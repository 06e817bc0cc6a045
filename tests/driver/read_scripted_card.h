// A stand-in for the interface card and drive whose answers to a read are
// set by the test, sector by sector: data, a status byte in place of the
// data, or nothing at all. It speaks just enough of the card's protocol for
// the status commands (20h, 22h), the Q channel (B0h), the reads (61h,
// 62h), prefetch (60h) and seek (71h); the real model cannot be made to send
// an arbitrary status byte or Q frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "host/binary_driver.h"
#include "host/host_driver.h"
#include "host/request_client.h"
#include "sim/pc/isa_bus.h"
#include "sim/pc/pc.h"
#include "tests/support/driver_builds.h"

namespace readtest {

class ScriptedCard : public sim::IoDevice {
 public:
  enum : int { kData = -1, kSilence = -2 };

  uint8_t driveStatus = 0x20;   // reply to 20h: data mode, idle
  uint8_t deviceStatus = 0x20;  // reply to 22h
  std::vector<uint8_t> qFrame = std::vector<uint8_t>(10, 0);  // reply to B0h, after completion 00h
  std::vector<int> sectors;     // the next read, sector by sector; missing entries are data
  bool refuseSeekParameters = false;
  std::vector<uint8_t> received;  // every command and parameter byte

  // Its answers change only when the host reads or writes: a poll of the
  // status register may be skipped through to the next tick.
  uint64_t steadyUntilNs(sim::Port port) override { return port == 0x301 ? sim::kSteadyForever : 0; }

  uint8_t ioRead(sim::Port port) override {
    if (port == 0x301) {
      uint8_t s = 0xDE;  // bits 2 and 1 high: nothing waiting, no data
      if (!out_.empty()) s &= ~0x04;
      if (sectorLeft_) s &= ~0x02;
      return s;
    }
    if (port != 0x300) return 0xFF;
    if (!out_.empty()) {
      uint8_t v = out_.front();
      out_.pop_front();
      return v;
    }
    if (sectorLeft_) {
      uint8_t b = static_cast<uint8_t>(0xA0 + sectorIndex_ + sectorLeft_);
      if (--sectorLeft_ == 0) nextSector();
      return b;
    }
    return 0xFF;
  }

  void ioWrite(sim::Port port, uint8_t value) override {
    if (port == 0x302 && value == 0x08) {
      out_.clear();
      sectorLeft_ = 0;
      readsLeft_ = 0;
      return;
    }
    if (port != 0x300) return;
    received.push_back(value);
    if (paramsNeeded_ == 0) {
      command_ = value;
      params_.clear();
      out_.push_back(0x01);
      paramsNeeded_ = (value == 0x61 || value == 0x62) ? 6 : (value == 0x60 || value == 0x71) ? 3 : 0;
      if (value == 0x20) out_.push_back(driveStatus);
      if (value == 0x22) out_.push_back(deviceStatus);
      if (value == 0xB0) {
        out_.push_back(0x00);
        for (uint8_t b : qFrame) out_.push_back(b);
      }
      return;
    }
    params_.push_back(value);
    if (--paramsNeeded_ > 0) return;
    if (command_ == 0x71 && refuseSeekParameters) {
      out_.push_back(0x06);
      return;
    }
    out_.push_back(0x02);
    if (command_ == 0x61 || command_ == 0x62) {
      raw_ = command_ == 0x62;
      readsLeft_ = static_cast<uint32_t>(params_[4] << 8 | params_[5]);
      sectorIndex_ = -1;
      nextSector();
    }
  }

 private:
  void nextSector() {
    if (readsLeft_ == 0) return;
    --readsLeft_;
    ++sectorIndex_;
    int what = sectorIndex_ < static_cast<int>(sectors.size()) ? sectors[sectorIndex_] : kData;
    if (what == kData) {
      sectorLeft_ = raw_ ? 2340 : 2048;
    } else if (what != kSilence) {
      out_.push_back(static_cast<uint8_t>(what));
      readsLeft_ = 0;
    }
  }

  std::deque<uint8_t> out_;
  uint8_t command_ = 0;
  std::vector<uint8_t> params_;
  int paramsNeeded_ = 0;
  bool raw_ = false;
  uint32_t readsLeft_ = 0;
  int sectorIndex_ = 0;
  uint32_t sectorLeft_ = 0;
};

// The driver straight after loading (it needs no INIT to serve a read) on a
// PC whose card answers as the test scripts it.
class ScriptedCardFixture : public test_support::DriverTest {
 protected:
  ScriptedCardFixture() { pc.bus().attach(0x300, 4, &card); }
  void SetUp() override {
    if (build_ == test_support::DriverBuild::file) {
      driver_ = std::make_unique<hostplatform::BinaryDriver>(pc, test_support::builtDriverFile());
    } else {
      driver_ = std::make_unique<hostplatform::LoadedDriver>(pc);
    }
    client_ = std::make_unique<hostplatform::RequestClient>(*driver_);
    driver_->activate();
  }
  void TearDown() override {
    if (auto* b = dynamic_cast<hostplatform::BinaryDriver*>(driver_.get()))
      for (const sim::FarCallResult& r : b->failedCalls()) ADD_FAILURE() << "a call into VEL001.SYS: " << r;
  }

  long sent(uint8_t command) const { return std::count(card.received.begin(), card.received.end(), command); }
  hostplatform::LoadedDriver& driver() { return *driver_; }
  hostplatform::RequestClient& client() { return *client_; }

  // On the heap: a fixture holding the megabyte inline puts its later bases
  // out of the undefined-behaviour checker's reach.
  std::unique_ptr<sim::Pc> pcHeld = std::make_unique<sim::Pc>();
  sim::Pc& pc = *pcHeld;
  ScriptedCard card;
  std::unique_ptr<hostplatform::LoadedDriver> driver_;
  std::unique_ptr<hostplatform::RequestClient> client_;
};

using ScriptedCardTest = test_support::OnEachBuild<ScriptedCardFixture>;

}  // namespace readtest
