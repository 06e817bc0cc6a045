// The DOS prompt after start-up, on the CD-ROM drive whose disc genisoimage
// made: DIR as DOS shows it (held against isoinfo's view of the same
// image), TYPE, COPY, CD, drive letters, and cdrom-sim's audio and door
// commands through the same driver.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "boot_pc.h"
#include "dir_listing.h"
#include "tools/dos_boot/dos_prompt.h"

namespace {

using boottest::BootPc;
using dosboot::StartResult;
using dirlisting::dirEntries;
using dirlisting::isoinfoRoot;
using dirlisting::Listing;

const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"README.TXT", "Read me first.\r\n"},
    {"NOTES.TXT", "before the end\r\n\x1A" "after the end"},
    {"DATA.BIN", std::string(5000, 'x')},
    {"DOCS/GUIDE.TXT", "The guide.\r\n"},
    {"DOCS/DEEP/LAST.DAT", std::string(2049, 'z')},
};

class DosPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!boottest::haveProgram("genisoimage") || !boottest::haveProgram("isoinfo"))
      GTEST_SKIP() << "genisoimage is not installed";
    pc_.config({boottest::kDriverLine});
    pc_.autoexec({"@ECHO OFF", boottest::kExtensionLine});
    image_ = pc_.disc(kFiles, "PROMPT_DISC_LONG_NAME");
    boot_ = pc_.boot("", image_);
    ASSERT_EQ(boot_.result, StartResult::ready) << boot_.screen << boot_.errors;
    prompt_ = std::make_unique<dosboot::DosPrompt>(pc_.start_up->cdromDrives(), pc_.start_up->dosDriveLetters(), out_,
                                                   errors_);
  }

  struct Said {
    bool ok;
    std::string out;
    std::string errors;
  };
  Said say(const std::string& line) {
    out_.str("");
    errors_.str("");
    bool ok = prompt_->run(line);
    return Said{ok, out_.str(), errors_.str()};
  }

  BootPc pc_;
  std::string image_;
  BootPc::Boot boot_;
  std::ostringstream out_, errors_;
  std::unique_ptr<dosboot::DosPrompt> prompt_;
};

TEST_F(DosPromptTest, StartUpShowsTheRootAsIsoinfoListsIt) {
  const size_t dir = boot_.screen.find("C:\\>dir D:\\\n");
  ASSERT_NE(dir, std::string::npos) << boot_.screen;
  const std::string listing = boot_.screen.substr(dir);
  EXPECT_NE(listing.find("\n Volume in drive D is PROMPT_DISC\n Directory of D:\\\n\n"), std::string::npos)
      << "the label is the volume identifier's first eleven characters\n" << listing;
  Listing expected = isoinfoRoot(image_);
  ASSERT_EQ(expected.size(), 4u) << "isoinfo's view of the image";
  EXPECT_EQ(dirEntries(listing), expected) << listing;
  EXPECT_NE(listing.find("        4 file(s)         5046 bytes\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" 0 bytes free\n"), std::string::npos) << listing;
}

TEST_F(DosPromptTest, DirOfASubdirectoryListsItselfAndItsParentFirst) {
  Said s = say("dir \\DOCS");
  ASSERT_TRUE(s.ok) << s.out;
  EXPECT_NE(s.out.find(" Directory of D:\\DOCS\n\n.            <DIR> "), std::string::npos) << s.out;
  EXPECT_EQ(dirEntries(s.out), (Listing{{".", -1}, {"..", -1}, {"DEEP", -1}, {"GUIDE.TXT", 12}})) << s.out;
}

TEST_F(DosPromptTest, DirWithWildcardsAndOfOneFile) {
  EXPECT_EQ(dirEntries(say("dir *.TXT").out), (Listing{{"NOTES.TXT", 30}, {"README.TXT", 16}}));
  EXPECT_EQ(dirEntries(say("dir d:\\r?adme.*").out), (Listing{{"README.TXT", 16}}));
  EXPECT_EQ(dirEntries(say("dir DATA").out), (Listing{{"DATA.BIN", 5000}})) << "DIR NAME means NAME.*";
  Said one = say("dir docs\\guide.txt");
  EXPECT_NE(one.out.find(" Directory of D:\\DOCS\n"), std::string::npos) << one.out;
  EXPECT_EQ(dirEntries(one.out), (Listing{{"GUIDE.TXT", 12}}));
}

TEST_F(DosPromptTest, WhatIsNotThereInDosWords) {
  Said missing = say("dir NOSUCH.TXT");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.out.find(" Directory of D:\\\n\nFile not found\n"), std::string::npos) << missing.out;
  Said noPath = say("dir \\NOWHERE\\X.TXT");
  EXPECT_NE(noPath.out.find("Path not found\n"), std::string::npos) << noPath.out;
  EXPECT_EQ(say("type NOSUCH.TXT").out, "File not found - NOSUCH.TXT\n");
  EXPECT_EQ(say("type DOCS").out, "Access denied - DOCS\n");
  EXPECT_EQ(say("type").out, "Required parameter missing\n");
  EXPECT_EQ(say("cd NOWHERE").out, "Invalid directory\n");
  EXPECT_EQ(say("cd README.TXT").out, "Invalid directory\n");
  Said bad = say("format d:");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.out, "Bad command or file name\n");
}

TEST_F(DosPromptTest, TypeShowsTextUpToACtrlZ) {
  EXPECT_EQ(say("type README.TXT").out, "Read me first.\r\n");
  EXPECT_EQ(say("type notes.txt").out, "before the end\r\n");
}

TEST_F(DosPromptTest, CopyWritesTheFileToTheHost) {
  test_support::ScratchFolder host("dos-boot-copy");
  Said s = say("copy DOCS\\DEEP\\LAST.DAT " + host.file("last.dat"));
  EXPECT_TRUE(s.ok) << s.out << s.errors;
  EXPECT_EQ(s.out, "        1 file(s) copied\n");
  EXPECT_EQ(test_support::readFile(host.file("last.dat")), std::string(2049, 'z'));
  EXPECT_TRUE(say("copy DATA.BIN " + host.str()).ok) << "into a folder, under its own name";
  EXPECT_EQ(test_support::readFile(host.file("DATA.BIN")), std::string(5000, 'x'));
  Said missing = say("copy NOSUCH.BIN " + host.file("x"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.out, "File not found - NOSUCH.BIN\n        0 file(s) copied\n");
  for (const std::string& target : {std::string("/nonexistent/folder/x"), host.file("new") + "/"}) {
    Said unwritable = say("copy DATA.BIN " + target);
    EXPECT_FALSE(unwritable.ok) << target;
    EXPECT_EQ(unwritable.out, "        0 file(s) copied\n") << target;
    EXPECT_EQ(unwritable.errors, "dos-boot: cannot write " + target + ": no such folder\n");
  }
  EXPECT_FALSE(std::filesystem::exists(host.file("new")));
}

TEST_F(DosPromptTest, CdMovesThePromptAndRelativePathsFollow) {
  EXPECT_EQ(prompt_->prompt(), "D:\\>");
  EXPECT_TRUE(say("cd docs\\deep").ok);
  EXPECT_EQ(prompt_->prompt(), "D:\\DOCS\\DEEP>");
  EXPECT_EQ(say("cd").out, "D:\\DOCS\\DEEP\n");
  EXPECT_EQ(dirEntries(say("dir ..").out).count("GUIDE.TXT"), 1u);
  EXPECT_EQ(say("type ..\\..\\README.TXT").out, "Read me first.\r\n");
  EXPECT_TRUE(say("cd \\").ok);
  EXPECT_EQ(prompt_->prompt(), "D:\\>");
}

TEST_F(DosPromptTest, OnlyTheCdromDriveIsHere) {
  EXPECT_NE(say("C:").out.find("C: is not a CD-ROM drive"), std::string::npos);
  EXPECT_EQ(say("dir Q:").out, "Invalid drive specification\n");
  EXPECT_TRUE(say("d:").ok);
}

TEST_F(DosPromptTest, TheDoorAndAudioCommandsGoThroughTheSameDriver) {
  Said toc = say("toc");
  EXPECT_TRUE(toc.ok) << toc.errors;
  EXPECT_NE(toc.out.find("status=0x0100\ntracks 1-1"), std::string::npos) << toc.out;
  EXPECT_TRUE(say("eject").ok);
  Said gone = say("dir");
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.out, "CDR101: Not ready reading drive D\n");
  EXPECT_TRUE(say("close").ok);
  EXPECT_EQ(dirEntries(say("dir").out), isoinfoRoot(image_)) << "the disc reads again once the tray is in";
  Said usage = say("volume 300");
  EXPECT_FALSE(usage.ok);
  EXPECT_NE(usage.errors.find("usage: volume LEFT RIGHT"), std::string::npos) << usage.errors;
}

TEST(DosPromptNoDisc, DirSaysTheDriveIsNotReady) {
  BootPc pc;
  pc.config({boottest::kDriverLine});
  pc.autoexec({"@ECHO OFF", boottest::kExtensionLine});
  BootPc::Boot b = pc.boot();
  ASSERT_EQ(b.result, StartResult::ready) << b.screen << b.errors;
  EXPECT_FALSE(b.shows("dir D:")) << "without a disc start-up lists nothing";
  std::ostringstream out, errors;
  dosboot::DosPrompt prompt(pc.start_up->cdromDrives(), pc.start_up->dosDriveLetters(), out, errors);
  EXPECT_FALSE(prompt.run("dir"));
  EXPECT_EQ(out.str(), "CDR101: Not ready reading drive D\n");
}

}  // namespace
