// A file that a command writes in pieces as its data arrives, and that shows
// under its name only once it is complete: the pieces go to a temporary file
// beside it, renamed over the name at the end, so a command that fails half
// way leaves whatever was there before, and one stopped by a signal leaves
// no temporary file either. A name that is not a regular file
// (a terminal, /dev/null, a pipe) is written straight away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "support/result.h"
#include "tools/common/removed_on_signal.h"

namespace tools {

class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  ~OutputFile();  // an unfinished temporary file goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The piece written, or why not.
  support::Result<void> write(const uint8_t* bytes, size_t count);
  // The file complete under its name (empty when nothing was written), or why not.
  support::Result<void> finish();

 private:
  support::Result<void> open();

  std::string path_;
  std::string temp_;  // empty when writing straight to path_
  std::unique_ptr<RemovedOnSignal> temp_guard_;
  int fd_ = -1;
};

}  // namespace tools
