// Files read through the driver from an image made by genisoimage are, byte
// for byte, what isoinfo extracts from the same image, whichever way the
// sector data moves; and the raw sectors the driver reads pass an EDC check
// written here from the polynomial alone.
#include <gtest/gtest.h>

#include "file_fixture.h"
#include "tests/support/case_names.h"

namespace filetest {
namespace {

struct Transfer {
  const char* name;
  const char* switches;
  int cardDma;
  friend void PrintTo(const Transfer& c, std::ostream* os) { *os << c.name; }
};

class FilesByTransfer : public IsoDiscTest, public ::testing::WithParamInterface<Transfer> {};

TEST_P(FilesByTransfer, CatEqualsIsoinfoExtract) {
  startSession(GetParam().switches, GetParam().cardDma);
  for (const DiscFile& f : files_) {
    std::string out = scratch("extracted");
    Run r = run({"cat", f.path, "--out", out});
    ASSERT_TRUE(r.ok) << f.path << ": " << r.error;
    std::vector<uint8_t> expected = isoinfoExtract(f.path);
    EXPECT_EQ(expected, f.bytes) << "isoinfo itself disagrees about " << f.path;
    EXPECT_EQ(slurp(out), expected) << f.path << " by " << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, FilesByTransfer,
                         ::testing::Values(Transfer{"programmed I/O", "", 3}, Transfer{"DMA channel 1", "/X:1", 1},
                                           Transfer{"DMA channel 5", "/X:5", 5}),
                         test_support::namedBy(&Transfer::name));

// Bits taken least significant first through P(x) = x^32 + x^31 + x^16 +
// x^15 + x^4 + x^3 + x + 1; the field holds x^31 in bit 0 of its first byte.
uint32_t bitSerialEdc(const uint8_t* bytes, size_t count) {
  uint32_t remainder = 0;
  for (size_t i = 0; i < count; ++i)
    for (int bit = 0; bit < 8; ++bit) {
      bool in = (bytes[i] >> bit) & 1;
      bool top = remainder >> 31;
      remainder <<= 1;
      if (in != top) remainder ^= 0x8001801B;
    }
  uint32_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) reflected |= ((remainder >> bit) & 1u) << (31 - bit);
  return reflected;
}

TEST_F(IsoDiscTest, EveryRawSectorPassesAnIndependentEdcCheck) {
  startSession();
  const uint32_t sectors = static_cast<uint32_t>(imageSectors());
  std::vector<uint8_t> image = slurp(image_);
  const uint32_t perRead = 200;
  for (uint32_t first = 0; first < sectors; first += perRead) {
    uint32_t n = std::min(perRead, sectors - first);
    std::string out = scratch("raw.bin");
    Run r = run({"read", std::to_string(first), std::to_string(n), "raw", "--out", out});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.out, "status=0x0100\n");
    std::vector<uint8_t> raw = slurp(out);
    ASSERT_EQ(raw.size(), static_cast<size_t>(n) * 2352);
    for (uint32_t k = 0; k < n; ++k) {
      const uint8_t* s = raw.data() + static_cast<size_t>(k) * 2352;
      uint32_t stored = s[2064] | s[2065] << 8 | s[2066] << 16 | static_cast<uint32_t>(s[2067]) << 24;
      ASSERT_EQ(stored, bitSerialEdc(s, 2064)) << "sector " << first + k;
      ASSERT_TRUE(std::equal(s + 16, s + 2064, image.begin() + static_cast<size_t>(first + k) * 2048))
          << "user data of sector " << first + k;
    }
  }
}

}  // namespace
}  // namespace filetest
