// The built dos-boot as a person runs it: options, commands as arguments or
// on standard input after start-up, and the exit code.
#include <gtest/gtest.h>

#include <string>

#include "boot_pc.h"
#include "cdrom_sim_program.h"
#include "dir_listing.h"
#include "tests/support/iso9660_builder.h"

namespace {

using boottest::BootPc;
using toolstest::ProgramRun;


ProgramRun dosBoot(const std::string& args, const std::string& input = "") {
  return toolstest::runBuiltProgram("tools/dos-boot", args, input);
}

class DosBootProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.config({boottest::kDriverLine});
    pc_.autoexec({"@ECHO OFF", boottest::kExtensionLine});
    pc_.writeDescription();
  }
  std::string pcOption() const { return "--pc '" + pc_.description() + "'"; }
  BootPc pc_;
};

TEST_F(DosBootProgram, CommandsAsArgumentsEachStartAtItsName) {
  if (!boottest::haveProgram("genisoimage")) GTEST_SKIP() << "genisoimage is not installed";
  const std::string image = pc_.disc({{"README.TXT", "Hello.\r\n"}, {"DOCS/A.TXT", "a"}});
  ProgramRun r = dosBoot(pcOption() + " --disc '" + image + "' type README.TXT 'cd docs' dir status");
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("        Drive D: = Driver KORVEX unit 0\n\nC:\\>dir D:\\\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nD:\\>type README.TXT\nHello.\r\n\nD:\\>cd docs\n\nD:\\DOCS>dir\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nD:\\DOCS>status\nstatus=0x0100\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(DosBootProgram, CommandsOnStandardInputAndAFailingOne) {
  ProgramRun r = dosBoot(pcOption(), "help\n\ndir\nexit\ntoc\n");
  EXPECT_EQ(r.exitStatus, 1) << "dir has no disc to read\n" << r.out << r.err;
  EXPECT_NE(r.out.find("\nD:\\>help\n  dir [PATH]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nD:\\>dir\nCDR101: Not ready reading drive D\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("D:\\>toc"), std::string::npos) << "nothing after exit\n" << r.out;
}

TEST_F(DosBootProgram, AStartUpThatFailsEndsBeforeThePrompt) {
  pc_.autoexec({"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:NOSUCH /L:D"});
  ProgramRun r = dosBoot(pcOption(), "dir\n");
  EXPECT_EQ(r.exitStatus, 3) << "no CD-ROM drive";
  EXPECT_NE(r.out.find("Device driver not found: 'NOSUCH'."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("D:\\>"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("dos-boot: MSCDEX.EXE did not give every CD-ROM driver"), std::string::npos) << r.err;
}

TEST_F(DosBootProgram, OptionsAndInputItCannotUse) {
  ProgramRun help = dosBoot("--help");
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("usage: dos-boot --pc FILE [--disc IMAGE] [--config NAME]"), std::string::npos);
  EXPECT_NE(help.out.find("  eject "), std::string::npos) << "cdrom-sim's commands are listed\n" << help.out;

  ProgramRun none = dosBoot("");
  EXPECT_EQ(none.exitStatus, 2);
  EXPECT_NE(none.err.find("no PC to start: give --pc FILE"), std::string::npos) << none.err;
  ProgramRun bad = dosBoot("--pc /nonexistent/pc.toml");
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_NE(bad.err.find("dos-boot: "), std::string::npos) << bad.err;
  ProgramRun disc = dosBoot(pcOption() + " --disc /nonexistent/disc.iso");
  EXPECT_EQ(disc.exitStatus, 2);
  EXPECT_NE(disc.err.find("/nonexistent/disc.iso"), std::string::npos) << disc.err;
  // A folder where a file belongs: named once, as what it is.
  const std::string folder = pc_.path("hdd");
  ProgramRun pcFolder = dosBoot("--pc '" + folder + "'");
  EXPECT_EQ(pcFolder.exitStatus, 2);
  EXPECT_EQ(pcFolder.err, "dos-boot: " + folder + " is a folder, not a description file\n");
  ProgramRun discFolder = dosBoot(pcOption() + " --disc '" + folder + "'");
  EXPECT_EQ(discFolder.exitStatus, 2);
  EXPECT_EQ(discFolder.err, "dos-boot: " + folder + ": not a disc image (.iso or .cue)\n");
  ProgramRun option = dosBoot(pcOption() + " --frob");
  EXPECT_EQ(option.exitStatus, 2);
  EXPECT_NE(option.err.find("unknown option '--frob'"), std::string::npos) << option.err;
  ProgramRun value = dosBoot("--config");
  EXPECT_EQ(value.exitStatus, 2);
  EXPECT_NE(value.err.find("--config needs a value"), std::string::npos) << value.err;
}

// A wildcard DIR lists what matches, "." and ".." among them only when
// they match; no match is "File not found" and a failing command.
TEST_F(DosBootProgram, WildcardDirListsOnlyWhatMatches) {
  if (!boottest::haveProgram("genisoimage")) GTEST_SKIP() << "genisoimage is not installed";
  const std::string image = pc_.disc({{"DOCS/TWO.DAT", "2"}, {"DOCS/THREE.DAT", "3"}, {"DOCS/TOO.TXT", "t"}});
  struct Case {
    const char* command;
    int exitStatus;
    dirlisting::Listing entries;
    bool fileNotFound;
  } cases[] = {
      {"dir DOCS\\T?O.DAT", 0, {{"TWO.DAT", 1}}, false},
      {"dir DOCS\\*.DAT", 0, {{"TWO.DAT", 1}, {"THREE.DAT", 1}}, false},
      {"dir DOCS\\*.*", 0, {{".", -1}, {"..", -1}, {"TWO.DAT", 1}, {"THREE.DAT", 1}, {"TOO.TXT", 1}}, false},
      {"dir DOCS\\NOSUCH.*", 1, {}, true},
  };
  for (const Case& c : cases) {
    ProgramRun r = dosBoot(pcOption() + " --disc '" + image + "' '" + c.command + "'");
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.command << "\n" << r.out << r.err;
    const std::string listing = r.out.substr(r.out.find(std::string("D:\\>") + c.command));
    EXPECT_EQ(dirlisting::dirEntries(listing), c.entries) << c.command << "\n" << listing;
    EXPECT_EQ(listing.find("File not found\n") != std::string::npos, c.fileNotFound) << c.command << "\n" << listing;
  }
}

// A name on the disc holding terminal controls reaches the screen escaped,
// in start-up's listing of the disc as in DIR's.
TEST_F(DosBootProgram, ControlBytesInNamesAreShownEscaped) {
  pc_.file("names.iso", isotest::buildIsoImage({{"A\x1b[2J\x1b[31mB.TXT", {'a'}, {}}}));
  const std::string image = pc_.path("names.iso");
  ProgramRun r = dosBoot(pcOption() + " --disc '" + image + "' dir");
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nD:\\>dir\n"), std::string::npos) << r.out;
  const std::string line = "A\\x1B[2J\\x1B[3 TXT         1 04-01-93";
  size_t first = r.out.find(line);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(line, first + 1), std::string::npos) << "start-up's listing and DIR's\n" << r.out;
}

}  // namespace
