// INSTALL.DAT's text parsed on its own, without a disk: what a program that
// only needs the file's names (dos-boot) gets, and what it is told when the
// text will not do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk_info/install_dat_parser.h"

namespace {

struct ParseCase {
  const char* name;
  std::string text;
  bool ok;
  std::string destPath;   // "-" for none
  int64_t minSize;        // -1 for none
  std::vector<std::string> files;
  std::string error_part;  // a piece of the error text
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

const ParseCase kCases[] = {
    {"Standard", "[Params]\nTargetDriveName=c\nTargetDirName=\\CDROM\nTargetMinSize=300000\n[Files]\nVEL001.SYS\nMSCDEX.EXE\n[End]\n",
     true, "C:\\CDROM", 300000, {"VEL001.SYS", "MSCDEX.EXE"}, ""},
    {"NoParameters", "[Files]\nA.SYS\nB.EXE\n", true, "-", -1, {"A.SYS", "B.EXE"}, ""},
    {"BlankBeforeTheEqualsSign", "[Params]\nTargetDriveName=C\nTargetDirName = \\CDROM\n[Files]\nA\nB\n", false, "C:", -1,
     {}, "line 3: TargetDirName has no '='"},
    {"OneFile", "[Files]\nVEL001.SYS\n[End]\n", false, "-", -1, {}, "fewer than two files"},
    {"Empty", "", false, "-", -1, {}, "fewer than two files"},
    {"EntryPathTooLong", "[Files]\n" + std::string(77, 'N') + "\nB\n", false, "-", -1, {}, "line 2: the path A:\\"},
    {"EntryNameCutByTheLineLength", "[Files]\n" + std::string(120, 'N') + "\nB\n", false, "-", -1, {},
     "line 2: the file name is longer"},
};

class InstallDatParser : public ::testing::TestWithParam<ParseCase> {};

TEST_P(InstallDatParser, GivesTheContentsOrSaysWhichLineIsWrong) {
  const ParseCase& c = GetParam();
  const InstallDatParse p = parseInstallDat(c.text, "A:\\");
  EXPECT_EQ(p.ok(), c.ok) << p.error;
  EXPECT_EQ(p.contents.destPath.value_or("-"), c.destPath);
  EXPECT_EQ(p.contents.minSize ? static_cast<int64_t>(*p.contents.minSize) : -1, c.minSize);
  EXPECT_EQ(p.contents.files, c.files);
  EXPECT_NE(p.error.find(c.error_part), std::string::npos) << p.error;
}

INSTANTIATE_TEST_SUITE_P(Texts, InstallDatParser, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

TEST(InstallDatParserLines, OnlyTheFirstHundredLinesCount) {
  std::string text = "[Files]\n";
  for (int i = 1; i < 100; ++i) text += "F" + std::to_string(i) + "\n";
  text += "LATE\n";
  const InstallDatParse p = parseInstallDat(text, "A:\\");
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.contents.files.size(), 99u);
  EXPECT_EQ(p.contents.files.back(), "F99");
}

}  // namespace
