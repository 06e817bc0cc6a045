// The driver file as DOS finds it: the device header at offset 0, the
// records with their load values, the entry offsets pointing at the stubs,
// one segment, and the break between the resident part and the
// initialisation part.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/image.h"
#include "realmode_rig.h"

namespace drivertest {
namespace {

uint16_t word(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] | (f[at + 1] << 8)); }

TEST(RealModeFile, DeviceHeaderBytes) {
  const std::vector<uint8_t>& f = builtDriverFile();
  ASSERT_GE(f.size(), 22u);
  EXPECT_EQ(word(f, 0x00), 0xFFFF);
  EXPECT_EQ(word(f, 0x02), 0xFFFF) << "link to the next driver: FFFFFFFFh";
  EXPECT_EQ(hexDigits(word(f, 0x04)), "C800") << "attributes";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[0x0A]), 8), "KORVEX  ");
  EXPECT_EQ(word(f, 0x12), 0);
  EXPECT_EQ(f[0x14], 0);
  EXPECT_EQ(f[0x15], 1) << "units";
}

TEST(RealModeFile, EntryOffsetsNameTheStubs) {
  const std::vector<uint8_t>& f = builtDriverFile();
  auto symbols = readDriverSymbols();
  ASSERT_TRUE(symbols.count("realmodeStrategy") && symbols.count("realmodeInterrupt")) << "VEL001.sym incomplete";
  EXPECT_EQ(word(f, 0x06), symbols["realmodeStrategy"].offset);
  EXPECT_EQ(word(f, 0x08), symbols["realmodeInterrupt"].offset);
}

TEST(RealModeFile, RecordsHoldTheLoadValuesOfTheHostBuild) {
  const std::vector<uint8_t>& f = builtDriverFile();
  const driver::DriverImage expected = driver::initialImage();
  ASSERT_GE(f.size(), sizeof expected);
  const uint8_t* want = reinterpret_cast<const uint8_t*>(&expected);
  for (size_t i = 0; i < sizeof expected; ++i)
    ASSERT_EQ(hexDigits(f[i], 2), hexDigits(want[i], 2))
        << "first difference at offset " << hexDigits(static_cast<uint32_t>(i));
}

TEST(RealModeFile, OneSegmentWithTheBreakBetweenResidentAndInitialisationCode) {
  const std::vector<uint8_t>& f = builtDriverFile();
  auto s = readDriverSymbols();
  ASSERT_TRUE(s.count("realmode_resident_end") && s.count("realmode_init_end"));
  const uint32_t breakOffset = s["realmode_resident_end"].offset;
  EXPECT_LE(f.size(), 0x10000u);
  EXPECT_EQ(f.size(), s["realmode_init_end"].offset) << "the file ends with the initialisation part";

  // Kept: the records, the stubs, every request handler, the stack.
  for (const char* resident : {"realmodeImage", "realmodeStrategy", "realmodeInterrupt", "_ZN6driver14interruptEntryEv",
                               "_ZN6driver12DriveServiceEhRKNS_11ServiceArgsE", "realmode_stack", "memcpy"}) {
    ASSERT_TRUE(s.count(resident)) << resident;
    EXPECT_LE(s[resident].offset + s[resident].size, breakOffset) << resident << " must stay resident";
  }
  EXPECT_GE(breakOffset, s["realmode_stack"].offset + s["realmode_stack"].size);
  // Given back: the initialisation code and its texts.
  for (const char* init : {"_ZN6driver10initialiseEv", "_ZN6driver12scanSwitchesEN6dosdev6FarPtrE",
                           "_ZN6driver5printEPKc"}) {
    ASSERT_TRUE(s.count(init)) << init;
    EXPECT_GE(s[init].offset, breakOffset) << init << " lies behind the break";
  }
  const std::string banner = "Velmora CD-ROM Device Driver";
  auto at = std::search(f.begin(), f.end(), banner.begin(), banner.end());
  ASSERT_NE(at, f.end());
  EXPECT_GE(static_cast<uint32_t>(at - f.begin()), breakOffset) << "the banner is given back too";
}

}  // namespace
}  // namespace drivertest
