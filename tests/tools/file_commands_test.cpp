// cdrom-sim's file-level commands on a genisoimage disc: the listing, the
// request commands' status lines, and clear errors for what they cannot do.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_fixture.h"

namespace filetest {
namespace {

TEST_F(IsoDiscTest, LsListsSizesDatesAndNamesOfEachDirectory) {
  startSession();
  Run root = run({"ls", "/"});
  ASSERT_TRUE(root.ok) << root.error;
  // genisoimage sorts the names; the recording date is the files' own.
  const char* names[] = {"BIG.BIN", "DOCS", "EMPTY.DAT", "ONE.BIN", "OVER.BIN", "README.TXT", "SECTOR.BIN"};
  std::istringstream lines(root.out);
  std::string line;
  size_t i = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(i, std::size(names)) << root.out;
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), names[i]) << line;
    EXPECT_EQ(line[16], '-') << "a date after the size: " << line;
    ++i;
  }
  EXPECT_EQ(i, std::size(names)) << root.out;
  EXPECT_NE(root.out.find("    204877  "), std::string::npos) << root.out;
  EXPECT_NE(root.out.find("     <DIR>  "), std::string::npos) << root.out;

  Run deep = run({"ls", "docs/deep"});
  ASSERT_TRUE(deep.ok) << deep.error;
  EXPECT_EQ(deep.out.substr(0, 12), "     70000  ") << deep.out;
  EXPECT_EQ(deep.out.substr(deep.out.size() - 9), "LAST.DAT\n");
}

TEST_F(IsoDiscTest, CatPrintsTheFile) {
  startSession();
  Run r = run({"cat", "\\readme.txt"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.out, "This disc was made for a test.\r\n");
}

TEST_F(IsoDiscTest, RequestCommandsPrintTheirStatus) {
  startSession();
  struct Case {
    tools::Words words;
    std::string out;
  };
  const Case cases[] = {
      {{"read", "16", "1", "--out", scratch("pvd")}, "status=0x0100\n"},
      {{"read", "00:02:16", "1", "redbook", "cooked", "--out", scratch("pvd2")}, "status=0x0100\n"},
      {{"seek", "00:02:80", "redbook"}, "status=0x0100\n"},
      {{"seek", "20"}, "status=0x0100\n"},
      {{"prefetch", "20", "4", "raw"}, "status=0x0100\n"},
  };
  for (const Case& c : cases) {
    Run r = run(c.words);
    EXPECT_TRUE(r.ok) << c.words[0] << ": " << r.error;
    EXPECT_EQ(r.out, c.out) << c.words[0] << " " << c.words[1];
  }
  std::vector<uint8_t> pvd = slurp(scratch("pvd"));
  ASSERT_EQ(pvd.size(), 2048u);
  EXPECT_EQ(std::string(pvd.begin() + 1, pvd.begin() + 6), "CD001");
  EXPECT_EQ(slurp(scratch("pvd2")), pvd);
}

TEST_F(IsoDiscTest, ReadTheDriverRefusesFailsAndWritesNoData) {
  startSession();
  Run r = run({"read", "99999", "1", "--out", scratch("none")});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.out, "status=0x8102\n");
  EXPECT_EQ(r.error, "read: nothing written to " + scratch("none") +
                        ", as sector 99999 lies past the disc's last sector, 319 (status=0x8102: drive not ready)");
  EXPECT_FALSE(std::filesystem::exists(scratch("none")));
}

TEST_F(IsoDiscTest, BadUseIsAnErrorThatSaysWhy) {
  startSession();
  struct Case {
    tools::Words words;
    std::string error;
  };
  const Case cases[] = {
      {{"read", "16", "1"}, "read needs --out FILE"},
      {{"read", "16", "300", "--out", scratch("x")}, "at most 256 sectors"},
      {{"read", "2:00", "1", "redbook", "--out", scratch("x")}, "MM:SS:FF"},
      {{"read", "16", "1", "sideways", "--out", scratch("x")}, "'sideways' is not understood"},
      {{"seek"}, "missing START"},
      {{"ls", "/NOPE"}, "/NOPE: no such file or directory"},
      {{"ls", "/README.TXT/X"}, "/README.TXT is not a directory"},
      {{"cat", "/DOCS"}, "/DOCS is a directory"},
  };
  for (const Case& c : cases) {
    Run r = run(c.words);
    EXPECT_FALSE(r.ok) << c.words[0];
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.words[0] << ": " << r.error;
  }
}

TEST_F(IsoDiscTest, ReadFailureDuringAWalkNamesTheRequest) {
  startSession();
  session_->machine().drive().faults().unreadableFrame = 150 + 16;
  Run r = run({"ls", "/"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "ls /: READ LONG of sector 16 failed (status=0x8104: CRC error)") << "no usage after it";
}

}  // namespace
}  // namespace filetest
