// A temporary folder for one test, made under the system's temporary
// directory and removed with everything in it when the test ends.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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
  explicit ScratchFolder(const std::string& prefix = "cdrom-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder's path as text, and a path inside it.
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // A file `name` inside the folder holding `bytes`; returns its path.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return writeText(name, std::string(bytes.begin(), bytes.end()));
  }
  std::string writeText(const std::string& name, const std::string& text) const {
    writeFile(path_ / name, text);
    return file(name);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
