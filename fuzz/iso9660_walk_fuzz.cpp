// ISO 9660 directory walking: any bytes as the disc's sectors from the
// volume descriptors on (sector 16 + n at offset n * 2048; the system area
// before them is zeros, and past the end the drive reports the lead-out). Listing
// the root and each directory and file below it, three levels deep, gives
// entries or a reason, and a file's bytes are exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tools/common/iso9660_walk.h"

namespace {

constexpr size_t kMaxImageBytes = 48 * 2048;
constexpr uint32_t kSystemAreaSectors = 16;

void walk(tools::Iso9660Walk& iso, const std::string& path, int depth, int& budget) {
  const support::Result<tools::IsoListing> listing = iso.list(path);
  FUZZ_EXPECT(listing.ok() != !listing.error().empty());
  if (!listing.ok()) return;
  for (const tools::IsoEntry& e : listing->entries) {
    if (--budget < 0) return;
    const std::string child = path + (path == "/" ? "" : "/") + e.name;
    if (e.directory) {
      if (depth < 3) walk(iso, child, depth + 1, budget);
      continue;
    }
    const support::Result<tools::IsoFileData> file = iso.read(child);
    // A read gives exactly the bytes its entry claims. (Which entry a listed
    // name finds is another matter: a name may be listed twice, case
    // ignored, and a disc's names may hold a path's separators.)
    if (file.ok()) FUZZ_EXPECT(file->bytes.size() == file->entry.sizeBytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxImageBytes) return -1;
  const uint32_t sectors =
      kSystemAreaSectors + static_cast<uint32_t>((size + tools::kIsoSectorBytes - 1) / tools::kIsoSectorBytes);
  std::vector<uint8_t> buffer;
  tools::Iso9660Walk iso([&](uint32_t first, uint32_t count) -> support::Result<const uint8_t*> {
    if (first >= sectors || count > sectors - first) return support::failure("past the lead-out");
    buffer.resize(static_cast<size_t>(count) * tools::kIsoSectorBytes);
    uint8_t* dst = buffer.data();
    const uint8_t* lent = dst;
    for (uint32_t k = 0; k < count; ++k, dst += tools::kIsoSectorBytes) {
      std::memset(dst, 0, tools::kIsoSectorBytes);
      if (first + k < kSystemAreaSectors) continue;
      const size_t from = static_cast<size_t>(first + k - kSystemAreaSectors) * tools::kIsoSectorBytes;
      const size_t have = size - from < tools::kIsoSectorBytes ? size - from : tools::kIsoSectorBytes;
      std::memcpy(dst, data + from, have);
    }
    return lent;
  });
  int budget = 64;
  walk(iso, "/", 0, budget);
  return 0;
}
