// The key test and the colon switches, on upper-cased lines as the reader
// hands them over.
#include <gtest/gtest.h>

#include "install/sysfiles/line_functions.h"

namespace {

struct KeyCase {
  const char* name;
  std::string line, key;
  size_t position;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

const KeyCase kKeyCases[] = {
    {"KeyInsideTheLine", "C:\\CDROM\\MSCDEX.EXE /D:X\n", "MSCDEX.EXE", 9},
    {"KeyAbsent", "C:\\DOS\\SMARTDRV.EXE\n", "MSCDEX.EXE", kNoMatch},
    {"ShortLineInsideTheKey", "MSCDEX", "MSCDEX.EXE", 0},
    {"ShortLineNotInsideTheKey", "ECHO\n", "MSCDEX.EXE", kNoMatch},
    {"RemAnywhere", "C:\\CDROM\\MSCDEX.EXE /D:X REM\n", "MSCDEX.EXE", kNoMatch},
    {"RemInsideAWord", "C:\\PREMIUM\\MSCDEX.EXE\n", "MSCDEX.EXE", kNoMatch},
    {"SemicolonAnywhere", "C:\\CDROM\\MSCDEX.EXE ;\n", "MSCDEX.EXE", kNoMatch},
    {"ShortRemarkInsideTheKey", ";", ";X", kNoMatch},
    {"KeyInLowerCaseNeverMatches", "C:\\CDROM\\MSCDEX.EXE\n", "mscdex.exe", kNoMatch},
    {"EmptyKeyMatchesNothing", "ANY LINE\n", "", kNoMatch},
};

class KeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, FindsTheKeyUnlessARemark) {
  EXPECT_EQ(Check_Presence_of_Substring(GetParam().line, GetParam().key), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(LineFunctions, SwitchesAreTakenByTheirColons) {
  const std::string line = "DEVICE=C:\\CD\\VEL001.SYS /D:KORVEX1 /P:0340 /S:2\n";
  const size_t first = Scan_buf_and_Define_label_from_F(line);
  ASSERT_NE(first, kNoMatch);
  EXPECT_EQ(line[first - 1], 'D') << "the colon after the first slash, not the drive's";
  EXPECT_EQ(Drops_Colon_from_Label(first, line), first + 1);
  EXPECT_EQ(switchValue(line, first), "KORVEX1");
  EXPECT_EQ(switchValue(line, secondColonSwitch(line, first)), "0340");
  EXPECT_EQ(Null_Remainder_of_Label("KORVEX1 /P", 7), "KORVEX1");
  EXPECT_EQ(switchValue("X /D:NAME", 4), "NAME") << "a last line ends the value too";
  EXPECT_EQ(Scan_buf_and_Define_label_from_F("DEVICE=C:\\CD\\VEL001.SYS\n"), kNoMatch);
  EXPECT_EQ(Scan_buf_and_Define_label_from_F("DEVICE=C:\\CD\\VEL001.SYS /V\n"), kNoMatch);
}

TEST(LineFunctions, BuffersAndCodes) {
  std::string buf = "device=c:\\Cd\\vel001.sys /d:\xE4x";
  Convert_80_Buf_Char_To_Upper(buf);
  EXPECT_EQ(buf, "DEVICE=C:\\CD\\VEL001.SYS /D:\xE4X") << "only a to z";
  Replace_Buf_With_Newline(buf);
  EXPECT_EQ(buf, "\n");
  Clear_Buf_With_Null(buf);
  EXPECT_EQ(buf, "");
  EXPECT_EQ(Check_Previous_Install_Autoexec(1), 7);
  EXPECT_EQ(Check_Previous_Install_Autoexec(7), 7);
  EXPECT_EQ(upperCasedLine("rem x", true), "REM X\n");
}

TEST(LineFunctions, DriverLinesByTheirFileName) {
  EXPECT_TRUE(isProductDriverLine("DEVICE=C:\\CDROM\\VEL001.SYS\n"));
  EXPECT_TRUE(isProductDriverLine("DEVICE=VELXYZ.SYS"));
  EXPECT_FALSE(isProductDriverLine("DEVICE=C:\\CDROM\\VEL01.SYS\n"));
  EXPECT_FALSE(isProductDriverLine("DEVICE=C:\\CDROM\\VEL001.SY"));
  EXPECT_FALSE(isProductDriverLine("VE")) << "inside the key, but no file name";
  EXPECT_FALSE(isProductDriverLine("REM DEVICE=C:\\CDROM\\VEL001.SYS\n"));
}

}  // namespace
