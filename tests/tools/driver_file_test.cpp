// A DEVICE= file made ready for memory as DOS makes it: a flat file as it
// is, an EXE file's load module with its segment references fixed up, and
// files that cannot be a device driver refused with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tiny_drivers.h"
#include "tools/dos_boot/driver_file.h"

namespace {

using dosboot::driverImage;
using dosboot::DriverImageFile;

TEST(DriverFile, AFlatFileIsLoadedAsItIs) {
  std::vector<uint8_t> file = tinydriver::flatDriver("TINY");
  const support::Result<DriverImageFile> d = driverImage(file, 0x0A00);
  ASSERT_TRUE(d.ok()) << d.error();
  EXPECT_FALSE(d->exe);
  EXPECT_EQ(d->bytes, file);
}

TEST(DriverFile, AnExeFileLoadsItsModuleWithTheSegmentFixedUp) {
  size_t fixup = 0;
  std::vector<uint8_t> image = tinydriver::flatDriver("TINY", 0x8000, {}, true, &fixup);
  support::Result<DriverImageFile> d = driverImage(tinydriver::exeDriver("TINY"), 0x0B2C);
  ASSERT_TRUE(d.ok()) << d.error();
  EXPECT_TRUE(d->exe);
  ASSERT_EQ(d->bytes.size(), image.size());
  EXPECT_EQ(d->bytes[fixup] | d->bytes[fixup + 1] << 8, 0x0B2C);
  d->bytes[fixup] = d->bytes[fixup + 1] = 0;
  EXPECT_EQ(d->bytes, image) << "nothing else changes";
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* problem;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class NotADriver : public ::testing::TestWithParam<BadCase> {};

TEST_P(NotADriver, IsRefusedWithTheReason) {
  const support::Result<DriverImageFile> d = driverImage(GetParam().bytes, 0x0A00);
  EXPECT_FALSE(d.ok());
  EXPECT_NE(d.error().find(GetParam().problem), std::string::npos) << d.error();
}

std::vector<uint8_t> withEntries(uint16_t strategy, uint16_t interrupt) {
  std::vector<uint8_t> b = tinydriver::flatDriver("TINY");
  tinydriver::put16(b, 6, strategy);
  tinydriver::put16(b, 8, interrupt);
  return b;
}

std::vector<uint8_t> exeWith(size_t at, uint16_t value, size_t at2 = 0, uint16_t value2 = 0) {
  std::vector<uint8_t> b = tinydriver::exeDriver("TINY");
  tinydriver::put16(b, at, value);
  if (at2) tinydriver::put16(b, at2, value2);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotADriver,
    ::testing::Values(BadCase{"Empty", {}, "the file is empty"},
                      BadCase{"ShorterThanAHeader", std::vector<uint8_t>(17, 0), "17 bytes cannot hold a device header"},
                      BadCase{"OneByte", {0xCB}, "1 byte cannot hold"},
                      BadCase{"RandomBytes", tinydriver::randomBytes(4096, 7), "past the end of the file"},
                      BadCase{"StrategyInsideTheHeader", withEntries(0x0004, 0x30), "strategy entry at 0004h, inside the header"},
                      BadCase{"InterruptPastTheEnd", withEntries(0x20, 0x9000), "interrupt entry at 9000h, past the end"},
                      BadCase{"ExeHeaderCutShort", {'M', 'Z', 0, 0}, "EXE header is cut short"},
                      BadCase{"ExeHeaderPastTheFile", exeWith(4, 40, 8, 0x100), "shorter than its EXE header says"},
                      BadCase{"ExeOfImpossibleSizes", exeWith(8, 0x100), "impossible sizes"},
                      BadCase{"ExeRelocationOutside", exeWith(0x1C, 0x7FFF), "relocation points outside"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
