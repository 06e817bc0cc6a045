// Drive queries: current and selected drive, free space, version.
#include <gtest/gtest.h>

#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

TEST(DriveQuery, SelectDriveAnswersTheLastdriveCount) {
  TempPc pc;
  pc.folder("a");
  pc.folder("c");
  dos::Machine& m = pc.boot(
      "[dos]\nlastdrive = \"H\"\n[drives.A]\nfolder = \"a\"\n[drives.C]\nfolder = \"c\"\n");
  EXPECT_EQ(m.currentDrive(), 2);
  EXPECT_EQ(m.selectDrive(m.currentDrive()), 8);
  EXPECT_EQ(m.selectDrive(0), 8);
  EXPECT_EQ(m.currentDrive(), 0);
  EXPECT_EQ(m.selectDrive(1), 8);  // B: is not in use: the selection does not change
  EXPECT_EQ(m.currentDrive(), 0);
}

TEST(DriveQuery, FreeSpaceComesFromTheDescription) {
  TempPc pc;
  pc.folder("a");
  pc.folder("c");
  dos::Machine& m = pc.boot(
      "[drives.A]\nfolder = \"a\"\nfree_bytes = 1213952\ntotal_bytes = 1457664\n"
      "[drives.C]\nfolder = \"c\"\nfree_bytes = 10485760\ntotal_bytes = 104857600\n");
  dos::FreeSpace a = m.freeSpace(1);
  EXPECT_EQ(a.sectors_per_cluster, 1);
  EXPECT_EQ(a.bytes_per_sector, 512);
  EXPECT_EQ(a.available_clusters, 2371);
  EXPECT_EQ(a.total_clusters, 2847);
  dos::FreeSpace c = m.freeSpace(0);  // the current drive, C:
  EXPECT_EQ(c.sectors_per_cluster, 4);
  EXPECT_EQ(uint32_t{c.available_clusters} * c.sectors_per_cluster * c.bytes_per_sector, 10485760u);
}

TEST(DriveQuery, FreeSpaceIsCappedAsDosReportsIt) {
  TempPc pc;
  pc.folder("c");
  dos::Machine& m = pc.boot("[drives.C]\nfolder = \"c\"\nfree_bytes = 500000000000\n");
  dos::FreeSpace c = m.freeSpace(3);
  EXPECT_EQ(c.sectors_per_cluster, 64);
  EXPECT_EQ(c.available_clusters, 65524);
  EXPECT_EQ(c.total_clusters, 65524);
}

TEST(DriveQuery, FreeSpaceDefaultsToTheHosts) {
  TempPc pc;
  pc.folder("c");
  dos::Machine& m = pc.boot("[drives.C]\nfolder = \"c\"\n");
  dos::FreeSpace c = m.freeSpace(3);
  EXPECT_TRUE(c.valid());
  EXPECT_GT(c.total_clusters, 0);
  EXPECT_LE(c.available_clusters, c.total_clusters);
}

TEST(DriveQuery, AnUnknownDriveAnswersFFFF) {
  TempPc pc;
  pc.folder("c");
  dos::Machine& m = pc.boot("[drives.C]\nfolder = \"c\"\n");
  for (uint8_t drive : {1, 2, 4, 26, 27, 200}) EXPECT_EQ(m.freeSpace(drive).sectors_per_cluster, 0xFFFF) << int(drive);
}

TEST(DriveQuery, VersionIsTheDescriptions) {
  TempPc pc;
  struct Case {
    const char* text;
    uint8_t major, minor;
  };
  for (Case c : {Case{"3.30", 3, 30}, Case{"3.3", 3, 30}, Case{"3.0", 3, 0}, Case{"5.0", 5, 0}, Case{"6.22", 6, 22}}) {
    dos::Machine& m = pc.boot(std::string("[dos]\nversion = \"") + c.text + "\"\n");
    EXPECT_EQ(m.version().major, c.major) << c.text;
    EXPECT_EQ(m.version().minor, c.minor) << c.text;
  }
}

}  // namespace
