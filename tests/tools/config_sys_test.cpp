// CONFIG.SYS read as DOS reads it at start-up: which lines run, in which
// order, with what DOS hands a driver, for the forms people write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dos_boot/config_sys.h"

namespace {

using dosboot::ConfigKind;
using dosboot::ConfigLine;
using dosboot::ConfigPlan;
using dosboot::planConfig;

// One line per command DOS runs: "number KIND text", text being the INIT
// text of a driver line, the letter of LASTDRIVE, else the command.
std::string summary(const ConfigPlan& plan) {
  std::string out;
  for (const ConfigLine& l : plan.lines) {
    out += std::to_string(l.number) + " ";
    switch (l.kind) {
      case ConfigKind::device: out += "DEVICE " + l.deviceText; break;
      case ConfigKind::lastdrive: out += std::string("LASTDRIVE ") + l.lastdrive; break;
      case ConfigKind::passedOver: out += "PASS " + l.command; break;
      case ConfigKind::unrecognized: out += "UNRECOGNIZED"; break;
      case ConfigKind::badValue: out += "BAD " + l.command; break;
    }
    out += "\n";
  }
  return out;
}

struct FormCase {
  const char* name;
  const char* text;
  const char* chosen;
  const char* expected;  // summary()
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class ConfigForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(ConfigForms, RunWhatDosRuns) {
  const FormCase& c = GetParam();
  const support::Result<ConfigPlan> plan = planConfig(c.text, c.chosen);
  ASSERT_TRUE(plan.ok()) << plan.error();
  EXPECT_EQ(summary(plan.value()), c.expected) << c.text;
}

const char kMenu[] =
    "[menu]\r\n"
    "menuitem=CDROM, Start with the CD-ROM drive\r\n"
    "menuitem=PLAIN, Start without it\r\n"
    "menudefault=CDROM,10\r\n"
    "[common]\r\n"
    "FILES=30\r\n"
    "[CDROM]\r\n"
    "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX\r\n"
    "[PLAIN]\r\n"
    "BUFFERS=20\r\n"
    "[common]\r\n"
    "LASTDRIVE=F\r\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, ConfigForms,
    ::testing::Values(
        FormCase{"CommandNamesInAnyCaseBlanksAroundEquals",
                 "device = C:\\A.SYS /X\r\nDeVice=C:\\B.SYS\r\nLastDrive =  h\r\nfiles=30\r\n", "",
                 "1 DEVICE C:\\A.SYS /X\n2 DEVICE C:\\B.SYS\n3 LASTDRIVE H\n4 PASS FILES\n"},
        FormCase{"RemarksCommentsAndBlankLinesArePassedOver",
                 "REM DEVICE=C:\\A.SYS\r\n; DEVICE=C:\\B.SYS\r\n\r\n   \r\nrem\r\nDEVICE=C:\\C.SYS\r\n", "",
                 "6 DEVICE C:\\C.SYS\n"},
        FormCase{"OtherCommandsAreAcceptedAndPassedOver",
                 "DOS=HIGH,UMB\nBUFFERS=20\nSTACKS=9,256\nSHELL=C:\\COMMAND.COM /P\nFCBS=4\nSWITCHES=/F\n", "",
                 "1 PASS DOS\n2 PASS BUFFERS\n3 PASS STACKS\n4 PASS SHELL\n5 PASS FCBS\n6 PASS SWITCHES\n"},
        FormCase{"AnUnknownCommandIsUnrecognized", "FROBNICATE=1\r\nDEVICE=C:\\A.SYS\r\n", "",
                 "1 UNRECOGNIZED\n2 DEVICE C:\\A.SYS\n"},
        FormCase{"DeviceHighWithRegionAndSizeSwitches",
                 "DEVICEHIGH /L:1,12048 /S =C:\\CDROM\\VEL001.SYS /D:KORVEX\r\n"
                 "DEVICEHIGH=/L:2 C:\\B.SYS /V\r\n"
                 "devicehigh size=3F0 C:\\C.SYS\r\n"
                 "DEVICEHIGH SIZE = 1A0 C:\\D.SYS /Q\r\n",
                 "",
                 "1 DEVICE C:\\CDROM\\VEL001.SYS /D:KORVEX\n2 DEVICE C:\\B.SYS /V\n3 DEVICE C:\\C.SYS\n"
                 "4 DEVICE C:\\D.SYS /Q\n"},
        FormCase{"CtrlZEndsTheFileBeforeALaterDriverLine",
                 "DEVICE=C:\\A.SYS\r\nFILES=30\r\n\x1A" "DEVICE=C:\\NEVER.SYS\r\n", "",
                 "1 DEVICE C:\\A.SYS\n2 PASS FILES\n"},
        FormCase{"CtrlZInsideALine", "DEVICE=C:\\A.SYS /D:X\x1A/D:NEVER\r\n", "", "1 DEVICE C:\\A.SYS /D:X\n"},
        FormCase{"ALastLineWithoutItsLineEnd", "FILES=30\r\nDEVICE=C:\\A.SYS /V", "",
                 "1 PASS FILES\n2 DEVICE C:\\A.SYS /V\n"},
        FormCase{"ADeviceLineWithoutAFile", "DEVICE=\r\nLASTDRIVE=5\r\n", "", "1 BAD DEVICE\n2 BAD LASTDRIVE\n"},
        FormCase{"TheMenuDefaultRunsWithTheCommonBlocksInFileOrder", kMenu, "",
                 "6 PASS FILES\n8 DEVICE C:\\CDROM\\VEL001.SYS /D:KORVEX\n12 LASTDRIVE F\n"},
        FormCase{"AnotherMenuItemLeavesTheDriverOut", kMenu, "plain", "6 PASS FILES\n10 PASS BUFFERS\n12 LASTDRIVE F\n"},
        FormCase{"IncludeRunsAnotherBlockInPlace",
                 "[menu]\nmenuitem=FULL\nmenuitem=BASE\n[BASE]\nFILES=30\n[FULL]\ninclude=base\nDEVICE=C:\\A.SYS\n",
                 "", "5 PASS FILES\n8 DEVICE C:\\A.SYS\n"},
        FormCase{"AnIncludeOfNoBlockOrOfItselfIsAnError",
                 "[menu]\nmenuitem=ONE\n[ONE]\ninclude=NONE\ninclude=ONE\nFILES=9\n", "",
                 "4 BAD INCLUDE\n5 BAD INCLUDE\n6 PASS FILES\n"},
        FormCase{"ADefaultThatNamesNoItemTakesTheFirst",
                 "[menu]\nmenuitem=A\nmenuitem=B\nmenudefault=ZZZ\n[A]\nFILES=1\n[B]\nFILES=2\n", "", "6 PASS FILES\n"},
        FormCase{"BlocksWithoutAMenuRunOnlyTheCommonLines",
                 "FILES=1\n[CDROM]\nDEVICE=C:\\A.SYS\n[COMMON]\nBUFFERS=9\n", "", "1 PASS FILES\n5 PASS BUFFERS\n"}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(ConfigSys, ADeviceLineNamesItsFileAndKeepsDeviceHighSwitchesApart) {
  const support::Result<ConfigPlan> plan = planConfig("DEVICEHIGH /L:1,12048 /S=C:\\CDROM\\VEL001.SYS/D:KORVEX /V\r\n", "");
  ASSERT_TRUE(plan.ok()) << plan.error();
  ASSERT_EQ(plan->lines.size(), 1u);
  const ConfigLine& l = plan->lines[0];
  EXPECT_EQ(l.command, "DEVICEHIGH");
  EXPECT_EQ(l.path, "C:\\CDROM\\VEL001.SYS");
  EXPECT_EQ(l.deviceText, "C:\\CDROM\\VEL001.SYS/D:KORVEX /V");
  EXPECT_EQ(l.highSwitches, (std::vector<std::string>{"/L:1,12048", "/S"}));
}

TEST(ConfigSys, TheMenuShowsItsItemsAndTheChoice) {
  const support::Result<ConfigPlan> plan = planConfig(kMenu, "");
  ASSERT_TRUE(plan.ok() && plan->menu.has_value()) << plan.error();
  ASSERT_EQ(plan->menu->items.size(), 2u);
  EXPECT_EQ(plan->menu->items[0].text, "Start with the CD-ROM drive");
  EXPECT_EQ(plan->menu->items[1].block, "PLAIN");
  EXPECT_EQ(plan->menu->timeoutSeconds, 10);
  EXPECT_EQ(plan->choice, 1);
  EXPECT_EQ(dosboot::configVariable(plan.value()), "CDROM");
  const support::Result<ConfigPlan> second = planConfig(kMenu, "Plain");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second->choice, 2);
  EXPECT_EQ(dosboot::configVariable(second.value()), "PLAIN");
}

TEST(ConfigSys, AChoiceThatIsNotOnTheMenuIsRefused) {
  const support::Result<ConfigPlan> plan = planConfig(kMenu, "NETWORK");
  EXPECT_FALSE(plan.ok());
  EXPECT_NE(plan.error().find("no item NETWORK; it offers CDROM PLAIN"), std::string::npos) << plan.error();
  const support::Result<ConfigPlan> noMenu = planConfig("FILES=30\r\n", "CDROM");
  EXPECT_FALSE(noMenu.ok());
  EXPECT_NE(noMenu.error().find("no startup menu"), std::string::npos) << noMenu.error();
}

TEST(ConfigSys, AnEmptyOrMissingFileRunsNothing) {
  for (const char* text : {"", "\x1A\r\nDEVICE=C:\\A.SYS\r\n"}) {
    const support::Result<ConfigPlan> plan = planConfig(text, "");
    ASSERT_TRUE(plan.ok()) << plan.error();
    EXPECT_TRUE(plan->lines.empty());
  }
}

}  // namespace
