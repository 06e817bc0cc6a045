// A folder of one run's own under the temporary directory (TMPDIR, else
// /tmp), removed with everything in it when the object goes; optionally also
// when the program calls exit() or is stopped by SIGINT, SIGTERM or SIGHUP,
// for a program whose run a person may stop by hand.
#pragma once

#include <filesystem>
#include <string>

namespace support {

class ScratchFolder {
 public:
  enum class Removal { atDestruction, alsoAtExitAndSignal };

  // `TMPDIR/PREFIX-XXXXXX`. When it cannot be made, path() is empty and
  // error() says why; each caller decides what that costs it.
  explicit ScratchFolder(const std::string& prefix, Removal removal = Removal::atDestruction);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
  Removal removal_;
};

}  // namespace support
