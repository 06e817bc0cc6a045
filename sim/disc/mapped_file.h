// A disc image file opened for reading on demand: mapped into memory when
// the system allows it (the page cache then serves every sector without a
// copy or a system call), read with pread otherwise. Large images are never
// loaded whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "support/result.h"

namespace sim {

// Fine when `path` is a regular file (or a link to one), which opens without
// waiting; else a failure saying what it is ("a FIFO, not a regular file",
// "no such file"), found without opening it.
support::Result<void> checkRegularFile(const std::string& path);

class MappedFile {
 public:
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // The file, or why not ("cannot open x.bin: No such file or directory").
  static support::Result<std::unique_ptr<MappedFile>> open(const std::string& path);

  uint64_t sizeBytes() const { return size_bytes_; }
  const std::string& path() const { return path_; }
  // Copies `count` bytes from `offset`; bytes past the end of the file read
  // as zero. Returns false only when the system refused the read.
  bool read(uint64_t offset, uint8_t* dst, uint32_t count) const;
  // The bytes from `offset` in the mapping, when the file is mapped and all
  // `count` of them are in it; null otherwise.
  const uint8_t* view(uint64_t offset, uint32_t count) const {
    return map_ && offset <= size_bytes_ && count <= size_bytes_ - offset ? map_ + offset : nullptr;
  }

 private:
  MappedFile() = default;

  std::string path_;
  int fd_ = -1;
  uint64_t size_bytes_ = 0;
  const uint8_t* map_ = nullptr;
};

}  // namespace sim
