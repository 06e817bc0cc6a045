// DOS's list of lists and CDS array in memory, read as a program reads them:
// through the far pointer at the version's offset.
#include <gtest/gtest.h>

#include "sim/pc/memory.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

struct Layout {
  const char* version;
  uint16_t cds_pointer_offset;
  uint16_t lastdrive_offset;
  uint16_t entry_bytes;
};

std::ostream& operator<<(std::ostream& os, const Layout& l) { return os << "DOS " << l.version; }

class CdsLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(CdsLayout, EntriesAreWhereTheVersionPutsThem) {
  const Layout& l = GetParam();
  TempPc pc;
  pc.folder("a");
  pc.folder("c");
  pc.folder("d");
  dos::Machine& m = pc.boot(std::string("[dos]\nversion = \"") + l.version +
                            "\"\nlastdrive = \"F\"\nin_use = [\"F\"]\n"
                            "[drives.A]\nfolder = \"a\"\n[drives.C]\nfolder = \"c\"\n[drives.D]\nfolder = \"d\"\n");
  const sim::Memory& mem = m.memory();
  const uint32_t lol = dos::linearOf(m.listOfLists());
  const dos::FarAddress cds{mem.read16(lol + l.cds_pointer_offset), mem.read16(lol + l.cds_pointer_offset + 2)};
  EXPECT_FALSE(dos::isNoTable(cds));
  EXPECT_EQ(cds.segment, m.sysvars().cds_array.segment);
  EXPECT_EQ(cds.offset, m.sysvars().cds_array.offset);
  EXPECT_EQ(mem.read8(lol + l.lastdrive_offset), 6);

  const bool in_use[6] = {true, false, true, true, false, true};
  for (uint16_t drive = 0; drive < 6; ++drive) {
    const uint32_t entry = dos::linearOf(cds) + drive * l.entry_bytes;
    EXPECT_EQ(mem.read16(entry + 0x43) != 0, in_use[drive]) << "drive " << char('A' + drive);
    EXPECT_EQ(mem.read8(entry), 'A' + drive);
    EXPECT_EQ(mem.read8(entry + 1), ':');
  }
  EXPECT_EQ(mem.read16(dos::linearOf(cds) + 5 * l.entry_bytes + 0x43), dos::kCdsNetwork);
  EXPECT_EQ(mem.read16(dos::linearOf(cds) + 2 * l.entry_bytes + 0x43), dos::kCdsPhysical);
}

INSTANTIATE_TEST_SUITE_P(Versions, CdsLayout,
                         ::testing::Values(Layout{"3.0", 0x17, 0x1B, 81}, Layout{"3.30", 0x16, 0x21, 81},
                                           Layout{"5.0", 0x16, 0x21, 88}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           return test_support::caseName(std::string("DOS ") + info.param.version);
                         });

TEST(Cds, CurrentDirectoryShowsInTheEntry) {
  TempPc pc;
  pc.folder("c/DOS");
  dos::Machine& m = pc.boot("[drives.C]\nfolder = \"c\"\n");
  ASSERT_TRUE(m.changeDirectory("C:\\DOS"));
  const uint32_t entry = dos::linearOf(m.sysvars().cds_array) + 2 * 88;
  char path[8] = {};
  m.memory().readBlock(entry, reinterpret_cast<uint8_t*>(path), 7);
  EXPECT_STREQ(path, "C:\\DOS");
}

TEST(Cds, DosTwoHasNone) {
  TempPc pc;
  dos::Machine& m = pc.boot("[dos]\nversion = \"2.11\"\n");
  const uint32_t lol = dos::linearOf(m.listOfLists());
  EXPECT_EQ(m.memory().read32(lol + 0x16), 0u);
  EXPECT_FALSE(m.sysvars().has_cds);
}

}  // namespace
