// A PC for one test: a temporary folder per drive, described in TOML and
// booted as the machine DOS calls go to. Removed again when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "dos/machine.h"

namespace dos_test {

namespace fs = std::filesystem;

class TempPc {
 public:
  TempPc() {
    std::string templ = (fs::temp_directory_path() / "dos-pc-XXXXXX").string();
    root_ = ::mkdtemp(templ.data());
  }
  ~TempPc() {
    dos::boot(nullptr);
    machine_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  const fs::path& root() const { return root_; }
  fs::path folder(const std::string& name) {
    fs::create_directories(root_ / name);
    return root_ / name;
  }
  void writeHostFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Boots the PC described by `toml`; folders are relative to root().
  dos::Machine& boot(const std::string& toml) {
    dos::DescriptionResult d = dos::parsePcDescription(toml, root_.string());
    EXPECT_TRUE(d.ok()) << d.error << "\n" << toml;
    if (!d.ok()) d = dos::parsePcDescription("", root_.string());
    dos::boot(nullptr);
    machine_ = std::make_unique<dos::Machine>(std::move(*d.description));
    dos::boot(machine_.get());
    return *machine_;
  }
  dos::Machine& machine() { return *machine_; }

 private:
  fs::path root_;
  std::unique_ptr<dos::Machine> machine_;
};

}  // namespace dos_test
