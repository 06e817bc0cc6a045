// A scratch folder for the disc image tests, removed with its files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace imagetest {

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/disc-image-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchFolder() {
    std::string command = "rm -rf '" + path_ + "'";
    (void)std::system(command.c_str());
  }
  const std::string& path() const { return path_; }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return full;
  }
  std::string writeText(const std::string& name, const std::string& text) const {
    return write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

 private:
  std::string path_;
};

// Bytes that differ from sector to sector and within each one.
inline std::vector<uint8_t> patterned(size_t count, uint8_t salt) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 31 + i / 2048 * 7 + salt) & 0xFF);
  return bytes;
}

}  // namespace imagetest
