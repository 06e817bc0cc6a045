// Reading the description of a PC.
#include <gtest/gtest.h>

#include "dos/pc_description.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

TEST(PcDescription, DefaultsFollowTheDrivesWithFolders) {
  TempPc pc;
  pc.folder("a");
  pc.folder("c");
  dos::DescriptionResult d =
      dos::parsePcDescription("[drives.A]\nfolder = \"a\"\n[drives.c]\nfolder = \"c\"\n", pc.root().string());
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.description->version.major, 5);
  EXPECT_EQ(d.description->lastdrive_count, 5);
  EXPECT_EQ(d.description->current_drive, 2);
  EXPECT_TRUE(d.description->drive(0).in_use);
  EXPECT_FALSE(d.description->drive(1).in_use);
  EXPECT_TRUE(d.description->drive(2).in_use);
  EXPECT_EQ(d.description->drive(2).host_folder, std::filesystem::canonical(pc.root() / "c").string());
  EXPECT_FALSE(d.description->card.has_value());
}

TEST(PcDescription, CardAndExtraDrives) {
  TempPc pc;
  pc.folder("c");
  dos::DescriptionResult d = dos::parsePcDescription(
      "[dos]\nversion = \"3.30\"\nlastdrive = \"F\"\nin_use = [\"F\"]\ncurrent_drive = \"F\"\n"
      "[drives.C]\nfolder = \"c\"\n[card]\nport = 0x340\nmode = \"P2\"\n",
      pc.root().string());
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_TRUE(d.description->drive(5).in_use);
  EXPECT_TRUE(d.description->drive(5).host_folder.empty());
  EXPECT_EQ(d.description->current_drive, 5);
  ASSERT_TRUE(d.description->card.has_value());
  EXPECT_EQ(d.description->card->port, 0x340);
  EXPECT_EQ(d.description->card->access, dos::CardAccess::indexedSecondLayout);
}

TEST(PcDescription, MistakesAreNamed) {
  TempPc pc;
  pc.folder("c");
  struct Case {
    const char* toml;
    const char* names;
  };
  const Case cases[] = {
      {"[drives.C]\nfolder = \"missing\"\n", "drives.C.folder"},
      {"[drives.C]\nfolder = \"c\"\nfree = 1\n", "unknown key 'free'"},
      {"[drives.CD]\nfolder = \"c\"\n", "drives.CD"},
      {"[dos]\nversion = \"five\"\n", "dos.version"},
      {"[dos]\nlastdrive = \"C\"\nin_use = [\"E\"]\n", "beyond LASTDRIVE"},
      {"[dos]\ncurrent_drive = \"D\"\n", "dos.current_drive"},
      {"[card]\nport = 0x301\n", "card.port"},
      {"[card]\nmode = \"X\"\n", "card.mode"},
      {"[drives.C]\nfolder = \"c\"\ncritical_error = 16\n", "drives.C.critical_error"},
      {"[dos\n", "line 1"},
  };
  for (const Case& c : cases) {
    dos::DescriptionResult d = dos::parsePcDescription(c.toml, pc.root().string());
    EXPECT_FALSE(d.ok()) << c.toml;
    EXPECT_NE(d.error.find(c.names), std::string::npos) << d.error;
  }
}

TEST(PcDescription, LoadTakesFoldersRelativeToTheFile) {
  TempPc pc;
  pc.folder("demo/hdd");
  pc.writeHostFile(pc.root() / "demo" / "pc.toml", "[drives.C]\nfolder = \"hdd\"\n");
  dos::DescriptionResult d = dos::loadPcDescription((pc.root() / "demo" / "pc.toml").string());
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.description->drive(2).host_folder, std::filesystem::canonical(pc.root() / "demo" / "hdd").string());
}

}  // namespace
