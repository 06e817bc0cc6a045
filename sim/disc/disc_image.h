// Opening a disc image file by its kind: an ISO 9660 image (.iso) or a CUE
// sheet with its BIN files (.cue). Either a whole disc or a reason.
#pragma once

#include <memory>
#include <string>

#include "sim/disc/disc.h"
#include "support/result.h"

namespace sim {

struct OpenedDisc {
  std::unique_ptr<Disc> disc;
  // A disc that opened but is not what its file system says (an ISO image
  // cut short), for the user to be told in one line; empty when it is.
  std::string notice;
};

// The disc, or why the file is none.
support::Result<OpenedDisc> openDiscImage(const std::string& path);

}  // namespace sim
