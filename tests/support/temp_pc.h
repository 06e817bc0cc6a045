// A PC for one test: a temporary folder per drive, described in TOML and
// booted as the machine DOS calls go to. Removed again when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dos/described_pc.h"
#include "tests/support/scratch_folder.h"

namespace dos_test {

namespace fs = std::filesystem;

class TempPc {
 public:
  TempPc() : root_("dos-pc") {}
  ~TempPc() {
    dos::boot(nullptr);
    pc_.reset();
  }

  const fs::path& root() const { return root_.path(); }
  fs::path folder(const std::string& name) {
    fs::create_directories(root() / name);
    return root() / name;
  }
  void writeHostFile(const fs::path& path, const std::string& bytes) { test_support::writeFile(path, bytes); }
  std::string readHostFile(const fs::path& path) { return test_support::readFile(path); }

  // Boots the PC described by `toml`; folders are relative to root().
  dos::Machine& boot(const std::string& toml) {
    support::Result<dos::PcDescription> d = dos::parsePcDescription(toml, root_.str());
    EXPECT_TRUE(d.ok()) << d.error() << "\n" << toml;
    if (!d.ok()) d = dos::parsePcDescription("", root_.str());
    dos::boot(nullptr);
    pc_ = std::make_unique<dos::DescribedPc>(std::move(*d));
    dos::boot(&pc_->dos());
    return pc_->dos();
  }
  dos::Machine& machine() { return pc_->dos(); }

 private:
  test_support::ScratchFolder root_;
  std::unique_ptr<dos::DescribedPc> pc_;
};

}  // namespace dos_test
