// LASTDRIVE, the drives in use and free space, read from DOS as the
// installer reads them.
#include <gtest/gtest.h>

#include "install/data/drive_queries.h"
#include "sim/pc/memory.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

class DriveQueries : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { resetDriveQueries(); }
  // A PC with drives A to C on folders, `extra` in use without one.
  dos::Machine& boot(const std::string& version, char lastdrive, const std::string& extra = "") {
    pc.folder("a");
    pc.folder("b");
    pc.folder("c");
    resetDriveQueries();
    return pc.boot("[dos]\nversion = \"" + version + "\"\nlastdrive = \"" + std::string(1, lastdrive) +
                   "\"\nin_use = [" + extra + "]\n[drives.A]\nfolder = \"a\"\n[drives.B]\nfolder = \"b\"\n"
                   "[drives.C]\nfolder = \"c\"\n");
  }
  struct Answer {
    std::string text;
    char dos = '?', val = '?';
  };
  Answer avail() {
    Answer a;
    a.text = _dos_availLastDrive(&a.dos, &a.val);
    return a;
  }
  TempPc pc;
};

TEST_P(DriveQueries, ThreeDrivesInUseLeaveDAndEFree) {
  boot(GetParam(), 'E');
  Answer a = avail();
  EXPECT_EQ(a.text, "DE");
  EXPECT_EQ(a.dos, 'E');
  EXPECT_EQ(a.val, 'C');
}

TEST_P(DriveQueries, NoLetterIsFreeWhenLastdriveIsTheLastInUse) {
  boot(GetParam(), 'C');
  Answer a = avail();
  EXPECT_EQ(a.text, "");
  EXPECT_EQ(a.dos, 'C');
  EXPECT_EQ(a.val, 'C');
}

TEST_P(DriveQueries, AGapCountsOnlyTheDrivesInUse) {
  boot(GetParam(), 'F', "\"F\"");
  Answer a = avail();
  EXPECT_EQ(a.text, "EF");
  EXPECT_EQ(a.dos, 'F');
  EXPECT_EQ(a.val, 'D');
}

TEST_P(DriveQueries, EntriesAreSpacedAsTheVersionSpacesThem) {
  dos::Machine& m = boot(GetParam(), 'E');
  const std::string version = GetParam();
  const ptrdiff_t spacing = reinterpret_cast<char*>(currdir(1)) - reinterpret_cast<char*>(currdir(0));
  EXPECT_EQ(spacing, version[0] >= '4' ? 88 : 81);
  EXPECT_STREQ(currdir(2)->current_path, "C:\\");
  const uint16_t c_flags = currdir(2)->flags;  // a copy: the field is packed, unaligned
  const uint16_t d_flags = currdir(3)->flags;
  EXPECT_NE(c_flags, 0);
  EXPECT_EQ(d_flags, 0);
  EXPECT_EQ(currdir(5), nullptr) << "F lies past LASTDRIVE";
  EXPECT_EQ(reinterpret_cast<uint8_t*>(currdir(0)), m.memory().data() + dos::linearOf(m.sysvars().cds_array));
}

INSTANTIATE_TEST_SUITE_P(Versions, DriveQueries, ::testing::Values("3.0", "3.30", "5.0"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return test_support::caseName(std::string("DOS ") + info.param);
                         });

class NoDriveTable : public DriveQueries {};

TEST_F(NoDriveTable, BeforeDos3NoLetterIsKnownToBeFree) {
  boot("2.11", 'E');
  EXPECT_EQ(currdir(0), nullptr);
  char dos = '?', val = '?';
  EXPECT_EQ(_dos_lastdrive(&dos, &val), 0);
  EXPECT_EQ(dos, '?') << "outputs untouched";
  Answer a = avail();
  EXPECT_EQ(a.text, "");
  EXPECT_EQ(a.dos, 'E');
  EXPECT_EQ(a.val, 'E');
}

TEST_F(NoDriveTable, APointerOfFFFFFFFFMeansNoTable) {
  dos::Machine& m = boot("5.0", 'E');
  const uint32_t pointer = dos::linearOf(m.listOfLists()) + 0x16;
  m.memory().write32(pointer, 0xFFFFFFFF);
  EXPECT_EQ(currdir(0), nullptr);
  char dos = '?', val = '?';
  EXPECT_EQ(_dos_lastdrive(&dos, &val), 0);
}

TEST_F(NoDriveTable, ATableRunningOffTheTopOfMemoryIsRefused) {
  dos::Machine& m = boot("5.0", 'E');
  m.memory().write32(dos::linearOf(m.listOfLists()) + 0x16, 0xF000FFF0);  // F000:FFF0, the last paragraph
  EXPECT_EQ(currdir(0), nullptr);
}

TEST_F(NoDriveTable, TheFirstAnswerIsKeptForTheRun) {
  dos::Machine& m = boot("5.0", 'E');
  ASSERT_NE(currdir(0), nullptr);
  m.memory().write32(dos::linearOf(m.listOfLists()) + 0x16, 0xFFFFFFFF);
  EXPECT_NE(currdir(0), nullptr);
}

TEST(FreeDiskSpace, IsFreeClustersTimesClusterBytes) {
  TempPc pc;
  pc.folder("c");
  pc.folder("a");
  pc.boot("[drives.A]\nfolder = \"a\"\nfree_bytes = 1213952\ntotal_bytes = 1457664\n[drives.C]\nfolder = \"c\"\nfree_bytes = 5000000\n"
          "total_bytes = 40000000\n");
  uint32_t space = 7;
  _dos_freeDiskSpace(3, &space);
  EXPECT_EQ(space, 5000000u / 1024u * 1024u) << "two-sector clusters on a 40 MB disk";
  _dos_freeDiskSpace(0, &space);
  EXPECT_EQ(space, 5000000u / 1024u * 1024u) << "0 is the current drive, C:";
  _dos_freeDiskSpace(1, &space);
  EXPECT_EQ(space, 1213952u);
}

TEST(FreeDiskSpace, AnUnknownDriveHasNone) {
  TempPc pc;
  pc.folder("c");
  pc.boot("[drives.C]\nfolder = \"c\"\nfree_bytes = 5000000\n");
  for (int drive : {2, 4, 26, 27, -1, int{'C'}}) {
    uint32_t space = 7;
    _dos_freeDiskSpace(drive, &space);
    EXPECT_EQ(space, 0u) << "drive " << drive;
  }
}

}  // namespace
