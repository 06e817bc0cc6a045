#include "sim/disc/disc_image.h"

#include <cstring>

#include "sim/disc/cue_image.h"
#include "sim/disc/iso_image.h"

namespace sim {

support::Result<OpenedDisc> openDiscImage(const std::string& path) {
  std::string lower;
  for (char c : path) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  auto endsWith = [&](const char* ext) {
    size_t n = std::strlen(ext);
    return lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0;
  };
  if (endsWith(".cue")) return CueImage::open(path);
  if (endsWith(".iso")) return IsoImage::open(path);
  return support::failure(path + ": not a disc image (.iso or .cue)");
}

}  // namespace sim
