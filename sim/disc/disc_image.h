// Opening a disc image file by its kind: an ISO 9660 image (.iso) or a CUE
// sheet with its BIN files (.cue). Either a whole disc or a reason.
#pragma once

#include <memory>
#include <string>

#include "sim/disc/disc.h"

namespace sim {

struct [[nodiscard]] DiscOpenResult {
  std::unique_ptr<Disc> disc;  // null on failure
  std::string error;           // why, when disc is null
  // A disc that opened but is not what its file system says (an ISO image
  // cut short), for the user to be told in one line; empty when it is.
  std::string notice;
  bool ok() const { return disc != nullptr; }
};

DiscOpenResult openDiscImage(const std::string& path);

}  // namespace sim
