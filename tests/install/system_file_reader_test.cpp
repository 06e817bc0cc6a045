// Reading C:\AUTOEXEC.BAT and C:\CONFIG.SYS at start-up: the analysis code,
// the name and port lists, the marked driver lines, and every line kept
// whole as people's files really are.
#include <gtest/gtest.h>

#include "system_files_fixture.h"

namespace {

using sysfiles_test::PcFiles;
using sysfiles_test::SystemFilesTest;
using sysfiles_test::textLines;

const std::string kDriverLine = "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0340 /S:2 /V\r\n";
const std::string kPlainConfig = "FILES=30\r\nBUFFERS=20\r\n";
const std::string kPlainAutoexec = "@ECHO OFF\r\nPROMPT $P$G\r\n";

struct AnalysisCase {
  const char* name;
  std::string config;
  std::string autoexec;
  int code;
  std::string autodrivelabel, configdrivelabel, portaddresslabel;
  int upgrade_needed;
  std::vector<int> marked;  // ConfigStatusNo
};

std::ostream& operator<<(std::ostream& os, const AnalysisCase& c) { return os << c.name; }

const AnalysisCase kAnalysisCases[] = {
    {"NothingFound", kPlainConfig, kPlainAutoexec, 1, "", "", "", 0, {0, 0}},
    {"DriverLine", kDriverLine, kPlainAutoexec, 6, "", "KORVEX1 ", "0340 ", 1, {1}},
    {"SwitchesTakenByPosition", "DEVICE=C:\\CDROM\\VEL001.SYS /P:0340 /D:KORVEX1 /S:2\r\n", kPlainAutoexec, 6, "",
     "0340 ", "KORVEX1 ", 1, {1}},
    {"DeviceHighLine", "DEVICEHIGH=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0300\r\n", "", 6, "", "KORVEX1 ", "0300 ", 1,
     {1}},
    // Positional switches: the region switch is the name, the drive's colon the port.
    {"DeviceHighRegionIsTheFirstSwitch", "DEVICEHIGH /L:1 =C:\\CDROM\\VEL001.SYS /D:KORVEX2 /P:0300\r\n", "", 6, "",
     "1 ", "\\CDROM\\VEL001.SYS ", 1, {1}},
    {"LowerCaseDriverLine", "device=c:\\cdrom\\vel001.sys /d:korvex1 /p:02a0\n", "", 6, "", "KORVEX1 ", "02A0 ", 1,
     {1}},
    {"RemarkBeforeDriverLine", "REM " + kDriverLine, kPlainAutoexec, 1, "", "", "", 0, {0}},
    {"SemicolonInDriverLine", "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 ;old\r\n", "", 1, "", "", "", 0, {0}},
    {"RemInADirectoryName", "DEVICE=C:\\REMOTE\\VEL001.SYS /D:KORVEX1\r\n", "", 1, "", "", "", 0, {0}},
    {"TwoCharactersAfterVel", "DEVICE=C:\\CDROM\\VEL01.SYS /D:KORVEX1\r\n", "", 1, "", "", "", 0, {0}},
    {"VelInADirectoryFirst", "DEVICE=C:\\VELMORA\\VEL001.SYS /D:KORVEX1\r\n", "", 1, "", "", "", 0, {0}},
    {"DriverLineWithoutSwitches", "DEVICE=C:\\CDROM\\VEL001.SYS\r\n", kPlainAutoexec, 20, "", "", "", 1, {0}},
    {"NoSwitchesAfterASix", kDriverLine + "DEVICE=C:\\OLD\\VEL001.SYS\r\n", "", 6, "", "KORVEX1  ", "0340 ", 1, {1, 1}},
    {"BlankAfterTheNamesColon", kPlainConfig, "C:\\CDROM\\MSCDEX.EXE /D: KORVEX /L:D\r\n", 7, " ", "", "", 0, {0, 0}},
    {"BlankAfterThePortsColon", "DEVICE=C:\\CD\\VEL001.SYS /D:KORVEX /P: 0300\r\n", "", 6, "", "KORVEX ", "", 1, {1}},
    {"TwoExtensionLines", kPlainConfig,
     "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D\r\nC:\\DOS\\MSCDEX.EXE /D:KORVEX1 /L:E /M:10\r\n", 7, "KORVEX KORVEX1 ",
     "", "", 0, {0, 0}},
    {"LowerCaseExtensionLine", kPlainConfig, "lh c:\\cdrom\\mscdex.exe /d:korvex /l:d\r\n", 7, "KORVEX ", "", "", 0,
     {0, 0}},
    {"RemarkedExtensionLine", kPlainConfig, "rem C:\\CDROM\\MSCDEX.EXE /D:KORVEX\r\n", 1, "", "", "", 0, {0, 0}},
    {"Both", kDriverLine, "C:\\CDROM\\MSCDEX.EXE /D:KORVEX1 /L:D /V\r\n", 8, "KORVEX1 ", "KORVEX1 ", "0340 ", 1, {1}},
    {"BothThenNoSwitchesThenSwitches",
     kDriverLine + "DEVICE=C:\\OLD\\VEL001.SYS\r\nDEVICE=C:\\NEW\\VEL003.SYS /D:KORVEX3 /P:0300\r\n",
     "C:\\CDROM\\MSCDEX.EXE /D:KORVEX1 /L:D\r\n", 6, "KORVEX1 ", "KORVEX1 KORVEX3 ", "0340 0300 ", 1, {1, 0, 1}},
    {"ExtensionLineThenNoSwitches", "DEVICE=C:\\CDROM\\VEL001.SYS\r\n", "C:\\CDROM\\MSCDEX.EXE /D:KORVEX\r\n", 20,
     "KORVEX ", "", "", 1, {0}},
};

class Analysis : public SystemFilesTest, public ::testing::WithParamInterface<AnalysisCase> {};

TEST_P(Analysis, CodeListsAndMarks) {
  const AnalysisCase& c = GetParam();
  EXPECT_EQ(start(PcFiles{c.config, c.autoexec}), c.code);
  EXPECT_EQ(autodrivelabel, c.autodrivelabel);
  EXPECT_EQ(configdrivelabel, c.configdrivelabel);
  EXPECT_EQ(portaddresslabel, c.portaddresslabel);
  EXPECT_EQ(UpgradeNeeded, c.upgrade_needed);
  EXPECT_EQ(CheckNeedUpgrade(), c.upgrade_needed);
  EXPECT_EQ(ConfigStatusNo, c.marked);
  EXPECT_EQ(pc.machine().openHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Analysis, ::testing::ValuesIn(kAnalysisCases),
                         [](const ::testing::TestParamInfo<AnalysisCase>& info) { return std::string(info.param.name); });

class Reader : public SystemFilesTest {};

TEST_F(Reader, WithoutAutoexecNothingIsRead) {
  EXPECT_EQ(start(PcFiles{kDriverLine, "", true, false}), 2);
  EXPECT_TRUE(autoLines.empty());
  EXPECT_TRUE(confLines.empty());
  EXPECT_EQ(UpgradeNeeded, 0);
  EXPECT_EQ(autoexecState, SystemFileState::missing);
  EXPECT_EQ(configState, SystemFileState::notRead);
}

TEST_F(Reader, WithoutConfigTheAutoexecTablesStayFilled) {
  EXPECT_EQ(start(PcFiles{"", "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D\r\n", false, true}), 2);
  EXPECT_EQ(auto_lineCount, 1);
  EXPECT_EQ(autobytes, std::vector<int>{34});
  EXPECT_EQ(autodrivelabel, "KORVEX ");
  EXPECT_EQ(conf_lineCount, 0);
  EXPECT_EQ(configState, SystemFileState::missing);
}

TEST_F(Reader, AReadFailingPartWayKeepsNothingOfTheFile) {
  std::string config;
  for (int i = 0; i < 100; ++i) config += "DEVICE=C:\\DRIVERS\\DRIVER" + std::to_string(i) + ".SYS\r\n";
  config += kDriverLine;
  // AUTOEXEC.BAT takes two reads (its bytes, then the end); CONFIG.SYS's
  // first 512 bytes come, the next read fails.
  boot(PcFiles{config, kPlainAutoexec}, "failing_reads = 1\nreads_before_failure = 3\n");
  EXPECT_EQ(readSystemFiles(), 2);
  EXPECT_EQ(pc.machine().faults(2).failing_reads, 0u) << "the fault struck";
  EXPECT_EQ(configState, SystemFileState::unreadable);
  EXPECT_TRUE(confLines.empty());
  EXPECT_EQ(UpgradeNeeded, 0) << "the driver line after the failure was never seen";
  EXPECT_EQ(auto_lineCount, 2);
}

TEST_F(Reader, LinesAndTheirLengthsAreKeptInFileOrder) {
  EXPECT_EQ(start(PcFiles{"FILES=30\r\n\r\nBUFFERS=20", "@ECHO OFF\nPATH C:\\DOS\n"}), 1);
  EXPECT_EQ(confLines, (std::vector<std::string>{"FILES=30", "", "BUFFERS=20"}));
  EXPECT_EQ(configbytes, (std::vector<int>{8, 0, 10}));
  EXPECT_EQ(conf_lineCount, 3);
  EXPECT_EQ(GetLineCount(), 3);
  EXPECT_EQ(autoLines, (std::vector<std::string>{"@ECHO OFF", "PATH C:\\DOS"}));
  EXPECT_EQ(autobytes, (std::vector<int>{9, 11}));
}

TEST_F(Reader, ReadingStopsAtCtrlZ) {
  EXPECT_EQ(start(PcFiles{"FILES=30\r\n\x1A" + kDriverLine, "@ECHO OFF\r\n\x1A\x1A"}), 1);
  EXPECT_EQ(confLines, std::vector<std::string>{"FILES=30"});
  EXPECT_EQ(autoLines, std::vector<std::string>{"@ECHO OFF"});
}

TEST_F(Reader, ThousandsOfLinesAreAllReadAndAnalysed) {
  std::string config, autoexec;
  for (int i = 0; i < 700; ++i) config += "REM line " + std::to_string(i) + "\r\n";
  config += kDriverLine;
  for (int i = 0; i < 600; ++i) autoexec += "ECHO " + std::to_string(i) + "\r\n";
  autoexec += "C:\\CDROM\\MSCDEX.EXE /D:KORVEX9 /L:D\r\n";
  EXPECT_EQ(start(PcFiles{config, autoexec}), 8);
  EXPECT_EQ(conf_lineCount, 701);
  EXPECT_EQ(auto_lineCount, 601);
  EXPECT_EQ(ConfigStatusNo[700], 1);
  EXPECT_EQ(autodrivelabel, "KORVEX9 ");
}

TEST_F(Reader, ALongLineIsKeptWholeAndItsSwitchesStillFound) {
  const std::string path(520, 'P');
  const std::string set_line = "SET LONGPATH=" + path;
  const std::string long_driver = "DEVICE=C:\\CDROM\\VEL001.SYS " + std::string(600, ' ') + "/D:FAR /P:0360";
  EXPECT_EQ(start(PcFiles{long_driver + "\r\n", set_line + "\r\nC:\\CDROM\\MSCDEX.EXE /D:FAR /L:D\r\n"}), 8);
  EXPECT_EQ(autoLines[0], set_line);
  EXPECT_EQ(autobytes[0], 533);
  EXPECT_EQ(confLines[0], long_driver);
  EXPECT_EQ(configdrivelabel, "FAR ");
  EXPECT_EQ(portaddresslabel, "0360 ");
}

TEST_F(Reader, ADos6MenuConfigurationIsReadAsItStands) {
  const std::string config =
      "[menu]\r\nmenuitem=CDROM, With the CD-ROM drive\r\nmenuitem=PLAIN, Without\r\nmenudefault=CDROM,5\r\n"
      "\r\n[common]\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\ndos=high,umb\r\n\tfiles=40\r\n\r\n[CDROM]\r\n"
      "devicehigh=c:\\cdrom\\vel001.sys /d:korvex1 /p:0340 /s:2 /v\r\n"
      "rem device=c:\\old\\vel001.sys /d:oldcd /p:0300\r\n\r\n[PLAIN]\r\n; nothing here\r\nLASTDRIVE=E";
  const std::string autoexec =
      "@echo off\nGOTO %CONFIG%\n:CDROM\nLH C:\\CDROM\\MSCDEX.EXE /D:KORVEX1 /L:D /M:10\nGOTO END\n:PLAIN\n:END\n";
  EXPECT_EQ(start(PcFiles{config, autoexec}), 8);
  EXPECT_EQ(confLines, textLines(config));
  EXPECT_EQ(autoLines, textLines(autoexec));
  EXPECT_EQ(configdrivelabel, "KORVEX1 ");
  EXPECT_EQ(portaddresslabel, "0340 ");
  EXPECT_EQ(autodrivelabel, "KORVEX1 ");
  EXPECT_EQ(std::count(ConfigStatusNo.begin(), ConfigStatusNo.end(), 1), 1);
  EXPECT_EQ(ConfigStatusNo[11], 1);
}

TEST_F(Reader, ATabEndsNoSwitchValue) {
  EXPECT_EQ(start(PcFiles{"DEVICE=C:\\CDROM\\VEL001.SYS\t/D:KORVEX1\t/P:0340\r\n", kPlainAutoexec}), 6);
  EXPECT_EQ(configdrivelabel, "KORVEX1\t/P:0340 ") << "only a blank or the line end ends a value";
  EXPECT_EQ(portaddresslabel, "0340 ");
}

TEST_F(Reader, AShortLastLineInsideTheKeyCountsAsAnExtensionLine) {
  EXPECT_EQ(start(PcFiles{kPlainConfig, "@ECHO OFF\r\nMSCDEX"}), 7) << "the key test's quirk, kept";
  EXPECT_EQ(autodrivelabel, " ");
}

TEST_F(Reader, TheTablesGoAtTheEndAndTheCountsStay) {
  EXPECT_EQ(start(PcFiles{kDriverLine, kPlainAutoexec}), 6);
  deleteSystemFiles();
  EXPECT_TRUE(autoLines.empty());
  EXPECT_TRUE(confLines.empty());
  EXPECT_EQ(conf_lineCount, 1);
  EXPECT_EQ(auto_lineCount, 2);
  EXPECT_EQ(OldConfigSysLine(), "") << "nothing is read from freed tables";
}

}  // namespace
