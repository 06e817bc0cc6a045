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
  support::Result<dos::PcDescription> d =
      dos::parsePcDescription("[drives.A]\nfolder = \"a\"\n[drives.c]\nfolder = \"c\"\n", pc.root().string());
  ASSERT_TRUE(d.ok()) << d.error();
  EXPECT_EQ(d->version.major, 5);
  EXPECT_EQ(d->lastdrive_count, 5);
  EXPECT_EQ(d->current_drive, 2);
  EXPECT_TRUE(d->drive(0).in_use);
  EXPECT_FALSE(d->drive(1).in_use);
  EXPECT_TRUE(d->drive(2).in_use);
  EXPECT_EQ(d->drive(2).host_folder, std::filesystem::canonical(pc.root() / "c").string());
  EXPECT_TRUE(d->cards.empty());
  EXPECT_TRUE(d->real_time_waits);
}

TEST(PcDescription, CardAndExtraDrives) {
  TempPc pc;
  pc.folder("c");
  support::Result<dos::PcDescription> d = dos::parsePcDescription(
      "[dos]\nversion = \"3.30\"\nlastdrive = \"F\"\nin_use = [\"F\"]\ncurrent_drive = \"F\"\nreal_time_waits = false\n"
      "[drives.C]\nfolder = \"c\"\n[card]\nport = 0x340\nmode = \"P2\"\n",
      pc.root().string());
  ASSERT_TRUE(d.ok()) << d.error();
  EXPECT_TRUE(d->drive(5).in_use);
  EXPECT_TRUE(d->drive(5).host_folder.empty());
  EXPECT_EQ(d->current_drive, 5);
  EXPECT_FALSE(d->real_time_waits);
  ASSERT_EQ(d->cards.size(), 1u);
  EXPECT_EQ(d->cards[0].port, 0x340);
  EXPECT_EQ(d->cards[0].access, dos::CardAccess::indexedSecondLayout);
  EXPECT_EQ(d->cards[0].address_bits, 10);
  EXPECT_TRUE(d->cards[0].drive_answers);
}

TEST(PcDescription, SeveralCardsEachWithPortModeAndDecoding) {
  TempPc pc;
  support::Result<dos::PcDescription> d = dos::parsePcDescription(
      "[card]\nport = 0x340\n"
      "[[cards]]\nport = 0x2A0\nmode = \"P1\"\ndrive = false\n"
      "[[cards]]\nport = 0x700\nmode = \"P2\"\naddress_bits = 16\ndma = 7\n",
      pc.root().string());
  ASSERT_TRUE(d.ok()) << d.error();
  const std::vector<dos::CardDescription>& cards = d->cards;
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].port, 0x340);
  EXPECT_EQ(cards[0].access, dos::CardAccess::direct);
  EXPECT_EQ(cards[1].port, 0x2A0);
  EXPECT_EQ(cards[1].access, dos::CardAccess::indexedFirstLayout);
  EXPECT_FALSE(cards[1].drive_answers);
  EXPECT_EQ(cards[2].address_bits, 16);
  EXPECT_EQ(cards[2].dma_channel, 7);
  EXPECT_EQ(dos::cardBases(cards[2]), std::vector<uint16_t>{0x700});
  EXPECT_EQ(dos::cardBases(cards[0]).size(), 64u) << "ten address lines: every 400h";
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
      {"[dos]\nreal_time_waits = 0\n", "dos.real_time_waits"},
      {"[card]\nport = 0x301\n", "card.port"},
      {"[card]\nmode = \"X\"\n", "card.mode"},
      {"[card]\naddress_bits = 12\n", "card.address_bits"},
      {"[card]\naddress_bits = 1e80\n", "card.address_bits"},
      {"[card]\ndma = 5.0\n", "card.dma"},
      {"[card]\ndrive = \"yes\"\n", "card.drive"},
      {"[card]\ndrive = 1\n", "card.drive"},
      {"[card]\ndma = 4\n", "card.dma"},
      {"[[cards]]\nport = 0x300\n[[cards]]\nport = 0x342\n", "cards[1].port"},
      {"[[cards]]\nspeed = 2\n", "cards[0]: unknown key 'speed'"},
      {"cards = 3\n", "cards: expected tables"},
      {"[card]\nport = 0x300\n[[cards]]\nport = 0x700\naddress_bits = 16\n", "both answer at 700h"},
      {"[card]\nport = 0x300\n[[cards]]\nport = 0x300\nmode = \"P1\"\n", "both answer at 300h"},
      {"[drives.C]\nfolder = \"c\"\ncritical_error = 16\n", "drives.C.critical_error"},
      {"[dos\n", "line 1"},
  };
  for (const Case& c : cases) {
    support::Result<dos::PcDescription> d = dos::parsePcDescription(c.toml, pc.root().string());
    EXPECT_FALSE(d.ok()) << c.toml;
    EXPECT_NE(d.error().find(c.names), std::string::npos) << d.error();
  }
}

TEST(PcDescription, LoadTakesFoldersRelativeToTheFile) {
  TempPc pc;
  pc.folder("demo/hdd");
  pc.writeHostFile(pc.root() / "demo" / "pc.toml", "[drives.C]\nfolder = \"hdd\"\n");
  support::Result<dos::PcDescription> d = dos::loadPcDescription((pc.root() / "demo" / "pc.toml").string());
  ASSERT_TRUE(d.ok()) << d.error();
  EXPECT_EQ(d->drive(2).host_folder, std::filesystem::canonical(pc.root() / "demo" / "hdd").string());
}

TEST(PcDescription, AFolderGivenForTheFileIsNamedAsOne) {
  TempPc pc;
  pc.folder("pc1");
  const std::string folder = (pc.root() / "pc1").string();
  support::Result<dos::PcDescription> d = dos::loadPcDescription(folder);
  EXPECT_FALSE(d.ok());
  EXPECT_EQ(d.error(), folder + " is a folder, not a description file");
}

}  // namespace
