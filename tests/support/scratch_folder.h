// A temporary folder for one test (support/scratch_folder.h), removed with
// everything in it when the test ends, and the file helpers tests write and
// read it with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace test_support {

// Writes `bytes` to `path`, making its folders; reads a whole file back.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "cdrom-test") : folder_(made(prefix)) {}

  const std::filesystem::path& path() const { return folder_.path(); }
  // The folder's path as text, and a path inside it.
  std::string str() const { return path().string(); }
  std::string file(const std::string& name) const { return (path() / name).string(); }

  // A file `name` inside the folder holding `bytes`; returns its path.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return writeText(name, std::string(bytes.begin(), bytes.end()));
  }
  std::string writeText(const std::string& name, const std::string& text) const {
    writeFile(path() / name, text);
    return file(name);
  }

 private:
  static support::ScratchFolder made(const std::string& prefix) {
    support::Result<support::ScratchFolder> folder = support::ScratchFolder::make(prefix);
    if (!folder.ok()) throw std::runtime_error(folder.error());
    return std::move(folder).value();
  }
  support::ScratchFolder folder_;
};

}  // namespace test_support
