// A small ISO 9660 disc made by genisoimage from a folder of files written
// by the test, and a cdrom-sim session with that disc in the drive. The
// same image is read independently with isoinfo, which the driver's view is
// held against.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_run.h"

#include "sim/disc/disc_image.h"
#include "tests/support/genisoimage.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
#include "tools/cdrom_sim/commands.h"
#include "tools/common/session.h"

namespace filetest {

using test_support::haveProgram;

inline std::vector<uint8_t> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct DiscFile {
  std::string path;  // inside the disc, upper case 8.3 names
  std::vector<uint8_t> bytes;
};

// Sizes around the sector and request boundaries: empty, one byte, one
// sector exactly, one over, and more than one request of 32 sectors.
inline std::vector<DiscFile> sampleFiles() {
  auto bytes = [](size_t n, uint32_t seed) {
    std::vector<uint8_t> b(n);
    uint32_t x = seed;
    for (auto& v : b) {
      x = x * 1103515245u + 12345u;
      v = static_cast<uint8_t>(x >> 16);
    }
    return b;
  };
  std::string readme = "This disc was made for a test.\r\n";
  return {
      {"README.TXT", std::vector<uint8_t>(readme.begin(), readme.end())},
      {"EMPTY.DAT", {}},
      {"ONE.BIN", bytes(1, 1)},
      {"SECTOR.BIN", bytes(2048, 2)},
      {"OVER.BIN", bytes(2049, 3)},
      {"BIG.BIN", bytes(200 * 1024 + 77, 4)},
      {"DOCS/GUIDE.TXT", bytes(5000, 5)},
      {"DOCS/DEEP/LAST.DAT", bytes(70000, 6)},
  };
}

class IsoDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveProgram("genisoimage") || !haveProgram("isoinfo")) GTEST_SKIP() << "genisoimage is not installed";
    files_ = sampleFiles();
    for (const DiscFile& f : files_) folder_.write("tree/" + f.path, f.bytes);
    image_ = folder_.file("disc.iso");
    const test_support::ProgramRun made = test_support::genisoimage(folder_.file("tree"), "FILETEST", image_);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
  }
  void TearDown() override { session_.reset(); }

  // A session with the disc in the drive; `switches` follow the driver's
  // name on the DEVICE= line, `cardDma` is the card's DMA jumper.
  void startSession(const std::string& switches = "", int cardDma = 3) {
    tools::SessionOptions options;
    options.deviceLine = "C:\\CDROM\\VEL001.SYS " + switches;
    options.machine.dmaChannel = cardDma;
    options.machine.timingInstant = true;
    support::Result<sim::OpenedDisc> disc = sim::openDiscImage(image_);
    ASSERT_TRUE(disc.ok()) << disc.error();
    options.machine.disc = std::move(disc->disc);
    session_ = std::make_unique<tools::Session>(options);
    (void)session_->start();
    ASSERT_TRUE(session_->driverStayed());
  }

  using Run = toolstest::CommandRun;
  Run run(const tools::Words& words) { return toolstest::runCommandIn(*session_, words); }

  // What isoinfo extracts for a path on the disc.
  std::vector<uint8_t> isoinfoExtract(const std::string& path) {
    const std::string out =
        test_support::runProgram("isoinfo -i " + test_support::quoted(image_) + " -x " + test_support::quoted("/" + path + ";1")).out;
    return std::vector<uint8_t>(out.begin(), out.end());
  }
  std::string scratch(const std::string& name) const { return folder_.file(name); }
  uint64_t imageSectors() const {
    std::ifstream in(image_, std::ios::binary | std::ios::ate);
    return static_cast<uint64_t>(in.tellg()) / 2048;
  }

  test_support::ScratchFolder folder_{"file-test"};
  std::string image_;
  std::vector<DiscFile> files_;
  std::unique_ptr<tools::Session> session_;
};

}  // namespace filetest
