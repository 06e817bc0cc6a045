// The demo PC, with the built distribution disk in A:, starts and gives the
// installer what it reads first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/program_start.h"
#include "install/data/drive_queries.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"
#include "sim/devices/machine.h"
#include "tests/support/demo_pc.h"
#include "tests/support/scratch_folder.h"

namespace {

class DemoPc : public ::testing::Test {
 protected:
  void SetUp() override { test_support::copyDemoPc(copy_.path()); }
  std::string demoDescription() const { return (copy_.path() / "pc.toml").string(); }

  test_support::ScratchFolder copy_{"demo-pc"};
};

TEST_F(DemoPc, StartsAsTheInstallerOnTheFloppy) {
  std::string pc = demoDescription();
  char* argv[] = {const_cast<char*>("install"), const_cast<char*>("--pc"), pc.data(), nullptr};
  support::Result<dos::ProgramStart> start = dos::startProgram(3, argv);
  ASSERT_TRUE(start.ok()) << start.error();
  ASSERT_EQ(start->argc(), 1);
  EXPECT_STREQ(start->argv[0], "A:\\INSTALL.EXE");
  EXPECT_EQ(start->argv[1], nullptr);
  EXPECT_EQ(dos::machine().currentDrive(), 2);
  ASSERT_EQ(dos::machine().description().cards.size(), 1u);
  EXPECT_EQ(dos::machine().description().cards[0].port, 0x300);
  EXPECT_EQ(dos::machine().description().cards[0].access, dos::CardAccess::direct);

  std::strcpy(src_drive, "A:");
  std::strcpy(src_dir, "\\");
  destPath[0] = '\0';
  totFileSize = 0;
  ASSERT_EQ(readFileDat(), 1);
  EXPECT_STREQ(destPath, "C:\\CDROM");
  ASSERT_EQ(datLineCount, 3);
  EXPECT_STREQ(datLines[0]->filename, "VEL001.SYS");
  EXPECT_EQ(datLines[1]->filename, test_support::distributionExtensionName());
  EXPECT_GT(totFileSize, 1u) << "every listed file is on the floppy";
  deleteFileDat();

  resetDriveQueries();
  char dos_letter = 0, val_letter = 0;
  EXPECT_STREQ(_dos_availLastDrive(&dos_letter, &val_letter), "DE");
  EXPECT_EQ(dos_letter, 'E');
  EXPECT_EQ(val_letter, 'C');
  uint32_t free_bytes = 0;
  _dos_freeDiskSpace(3, &free_bytes);
  EXPECT_GT(free_bytes, tgtMinSize);
  resetDriveQueries();
  dos::boot(nullptr);
}

TEST_F(DemoPc, TheInstallersDosAndTheCardsAreOnOnePc) {
  std::string pc = demoDescription();
  char* argv[] = {const_cast<char*>("install"), const_cast<char*>("--pc"), pc.data(), nullptr};
  const int pcsBefore = sim::Pc::liveCount();
  support::Result<dos::ProgramStart> start = dos::startProgram(3, argv);
  ASSERT_TRUE(start.ok()) << start.error();
  EXPECT_EQ(sim::Pc::liveCount(), pcsBefore + 1) << "the program's one PC";
  EXPECT_EQ(&dos::machine(), &start->pc->dos());
  sim::Machine& m = start->pc->pc();
  EXPECT_EQ(&dos::machine().memory(), &m.memory());
  EXPECT_EQ(&dos::machine().bus(), &m.bus());
  ASSERT_EQ(m.cardCount(), 1u);
  EXPECT_TRUE(m.dmaWired(0)) << "the card's DRQ is on its jumpered channel";
  dos::boot(nullptr);
}

TEST_F(DemoPc, WithoutADescriptionNothingStarts) {
  char* argv[] = {const_cast<char*>("install"), nullptr};
  const char* saved = std::getenv("CDROM_DOS_PC");
  ::unsetenv("CDROM_DOS_PC");
  support::Result<dos::ProgramStart> start = dos::startProgram(1, argv);
  EXPECT_FALSE(start.ok());
  EXPECT_NE(start.error().find("--pc"), std::string::npos);
  if (saved != nullptr) ::setenv("CDROM_DOS_PC", saved, 1);
}

}  // namespace
