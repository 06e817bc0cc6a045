// A folder of one run's own under the temporary directory (TMPDIR, else
// /tmp), removed with everything in it when the object goes; optionally also
// when the program calls exit() or is stopped by SIGINT, SIGTERM or SIGHUP,
// for a program whose run a person may stop by hand.
#pragma once

#include <filesystem>
#include <string>

#include "support/result.h"

namespace support {

class ScratchFolder {
 public:
  enum class Removal { atDestruction, alsoAtExitAndSignal };

  // `TMPDIR/PREFIX-XXXXXX`, or why it cannot be made; each caller decides
  // what that costs it.
  static Result<ScratchFolder> make(const std::string& prefix, Removal removal = Removal::atDestruction);
  ~ScratchFolder();
  // The folder goes with the object moved to; the one moved from owns none.
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ScratchFolder& operator=(ScratchFolder&&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  ScratchFolder(std::filesystem::path path, Removal removal);

  std::filesystem::path path_;
  Removal removal_;
};

}  // namespace support
