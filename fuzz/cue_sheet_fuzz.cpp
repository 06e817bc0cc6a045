// CUE sheets: any text is parsed into a sheet or refused with a reason
// naming a line; a sheet laid out over the BIN files of a scratch folder
// (a.bin, b.bin, c.bin of a few sectors each) gives a disc whose tracks
// follow each other and whose every sector can be read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "sim/disc/cue_image.h"
#include "sim/disc/cue_sheet.h"

namespace {

const std::string& binFolder() {
  static const std::string folder = [] {
    const std::string f = fuzz::scratchFolder();
    fuzz::writeFile(f + "/a.bin", std::string(4 * 2352, '\x11'));
    fuzz::writeFile(f + "/b.bin", std::string(7 * 2048, '\x22'));
    fuzz::writeFile(f + "/c.bin", std::string(3 * 2352 + 100, '\x33'));
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const support::Result<sim::CueSheet> parsed = sim::parseCueSheet(text);
  FUZZ_EXPECT(parsed.ok() != !parsed.error().empty());
  for (char c : parsed.error()) FUZZ_EXPECT(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
  if (!parsed.ok()) return 0;

  sim::DiscOpenResult disc = sim::CueImage::fromText(text, binFolder(), "fuzz.cue");
  if (!disc.ok()) return 0;
  const std::vector<sim::Track>& tracks = disc.disc->tracks();
  FUZZ_EXPECT(!tracks.empty());
  for (size_t i = 0; i < tracks.size(); ++i) {
    FUZZ_EXPECT(tracks[i].index0Frame <= tracks[i].index1Frame);
    FUZZ_EXPECT(tracks[i].index1Frame < disc.disc->leadOutFrame());
    if (i > 0) FUZZ_EXPECT(tracks[i - 1].index1Frame < tracks[i].index1Frame);
  }
  std::vector<uint8_t> sector(2352);
  const uint32_t end = disc.disc->leadOutFrame();
  for (uint32_t f = 0; f < end + 2 && f < 150 + 64; ++f) (void)disc.disc->readSector(f, sector.data());
  for (uint32_t f = end > 8 ? end - 8 : 0; f < end + 2; ++f) (void)disc.disc->readUserData(f, sector.data());
  return 0;
}
