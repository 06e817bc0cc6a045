// The lines the installer composes, its choice of a default device name, and
// the upgrade of earlier driver lines in C:\CONFIG.SYS with its one backup.
#include <gtest/gtest.h>

#include "install/sysfiles/driver_lines.h"
#include "install/sysfiles/line_functions.h"
#include "install/state/result_codes.h"
#include "system_files_fixture.h"

namespace {

using sysfiles_test::PcFiles;
using sysfiles_test::plus;
using sysfiles_test::SystemFilesTest;
using sysfiles_test::textLines;

std::string extensionLine(const std::string& name) { return "C:\\CDROM\\MSCDEX.EXE /D:" + name + " /L:D\r\n"; }
std::string driverLine(const std::string& name) { return "DEVICE=C:\\CDROM\\VEL001.SYS /D:" + name + " /P:0300\r\n"; }

struct DefaultNameCase {
  const char* name;
  std::vector<std::string> autoexec_names, config_names;
  std::string given;
  int code;
  std::string chosen;
};

std::ostream& operator<<(std::ostream& os, const DefaultNameCase& c) { return os << c.name; }

std::vector<std::string> korvexes(int first, int last) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) names.push_back("KORVEX" + std::to_string(n));
  return names;
}

const DefaultNameCase kDefaultNameCases[] = {
    {"NoneInAutoexec", {}, {"KORVEX"}, "", 1, "KORVEX"},
    {"OtherNamesOnly", {"MYCD"}, {}, "", 1, "KORVEX"},
    {"KorvexAndKorvex1", {"KORVEX", "KORVEX1"}, {}, "", 1, "KORVEX2"},
    {"OnlyKorvex12", {"KORVEX12"}, {}, "", 1, "KORVEX2"},
    {"ConfigNamesCountOnceKorvexIsTaken", {"KORVEX"}, {"KORVEX1", "KORVEX2"}, "", 1, "KORVEX3"},
    {"NameGiven", {"KORVEX"}, {}, "MYCD", 1, "KORVEX"},
    {"AllNinetyTaken", plus({"KORVEX"}, korvexes(1, 90)), {}, "", 24, "KORVEX"},
    {"LastCandidateFree", plus({"KORVEX"}, korvexes(1, 89)), {}, "", 1, "KORVEX90"},
};

class DefaultName : public SystemFilesTest, public ::testing::WithParamInterface<DefaultNameCase> {};

TEST_P(DefaultName, IsTheFirstCandidateNoLineUses) {
  const DefaultNameCase& c = GetParam();
  PcFiles files;
  for (const std::string& n : c.autoexec_names) files.autoexec += extensionLine(n);
  for (const std::string& n : c.config_names) files.config += driverLine(n);
  start(files);
  std::snprintf(set_deviceName, sizeof set_deviceName, "%s", c.given.c_str());
  EXPECT_EQ(chooseDefaultDeviceName(), c.code);
  EXPECT_STREQ(DEFAULT_DEVICENAME, c.chosen.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultName, ::testing::ValuesIn(kDefaultNameCases),
                         [](const ::testing::TestParamInfo<DefaultNameCase>& info) { return std::string(info.param.name); });

class Composition : public SystemFilesTest {};

TEST_F(Composition, LinesCarryTheSettingsSwitchesInOrder) {
  start(PcFiles{});
  std::strcpy(set_baseIOAddr, "0300");
  set_driveSpeed = 1;
  set_verbose = 0;
  EXPECT_EQ(composeAutoexecLine('D'), "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D /V");
  EXPECT_EQ(composeDeviceLine(), "DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX /P:0300 /S:2 /V");
  EXPECT_EQ(composeLastdriveLine('F'), "LASTDRIVE=F\n");
  set_driveSpeed = 0;
  set_verbose = 1;
  std::strcpy(set_deviceName, "mycd");
  EXPECT_EQ(composeAutoexecLine('E'), "C:\\CDROM\\MSCDEX.EXE /D:mycd /L:E");
  EXPECT_EQ(composeDeviceLine(), "DEVICE=C:\\CDROM\\VEL002.SYS /D:mycd /P:0300 /S:1");
  set_driveSpeed = 7;
  EXPECT_EQ(composeDeviceLine(), "DEVICE=C:\\CDROM\\VEL002.SYS /D:mycd /P:0300 /S:2") << "any other value is double";
}

struct NewLineCase {
  const char* name;
  std::string old_line;
  std::string new_line;
};

std::ostream& operator<<(std::ostream& os, const NewLineCase& c) { return os << c.name; }

const NewLineCase kNewLineCases[] = {
    {"InterfaceSwitchDroppedUpToVerbose", "DEVICE=c:\\cd\\vel001.sys /d:korvex1 /p:0340 /i /s:2 /v",
     "DEVICE=C:\\CD\\VEL002.SYS /D:KORVEX1 /P:0340 /V        \n"},
    {"WithoutInterfaceSwitchOnlyTheNameChanges", "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0300 /S:1",
     "DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX1 /P:0300 /S:1\n"},
    {"InterfaceSwitchWithoutVerbose", "DEVICE=C:\\CD\\VEL001.SYS /D:X /I:1 /S:2",
     "DEVICE=C:\\CD\\VEL002.SYS /D:X          \n"},
    {"NoSwitchesAfterTheName", "DEVICEHIGH=C:\\CD\\VEL001.SYS /D:X", "DEVICEHIGH=C:\\CD\\VEL002.SYS /D:X\n"},
    // Only what follows the first blank after the name is kept.
    {"NoBlankAfterTheName", "DEVICE=C:\\CD\\VEL001.SYS/D:X", "DEVICE=C:\\CD\\VEL002.SYS\n"},
};

class NewLine : public SystemFilesTest, public ::testing::WithParamInterface<NewLineCase> {};

TEST_P(NewLine, KeepsDirectoryAndSwitches) {
  const NewLineCase& c = GetParam();
  start(PcFiles{"FILES=30\r\n" + c.old_line + "\r\n", ""});
  ASSERT_EQ(ConfigStatusNo[1], 1) << "marked by the reader";
  EXPECT_EQ(OldConfigSysLine(), upperCasedLine(c.old_line, true));
  EXPECT_EQ(Conf_lineMonitor, 1);
  EXPECT_EQ(NewConfigSysLine(), c.new_line);
  EXPECT_EQ(Conf_lineMonitor, 2);
  EXPECT_EQ(configbytes[1], static_cast<int>(c.new_line.size() - 1));
  EXPECT_EQ(ConfigStatusNo[1], 0) << "offered, whatever the answer";
  EXPECT_EQ(OldConfigSysLine(), "");
  EXPECT_EQ(Conf_lineMonitor, 2) << "no line left: the count of lines";
  EXPECT_EQ(onC("CONFIG.SYS"), "FILES=30\r\n" + c.old_line + "\r\n") << "nothing written yet";
}

INSTANTIATE_TEST_SUITE_P(Cases, NewLine, ::testing::ValuesIn(kNewLineCases),
                         [](const ::testing::TestParamInfo<NewLineCase>& info) { return std::string(info.param.name); });

// LF-only and CR LF lines, no line end after the last one.
const std::string kTwoDriverLines =
    "[common]\r\nDEVICE=C:\\DOS\\HIMEM.SYS\ndevice=c:\\a\\vel001.sys /d:one /p:0300 /i /v\r\n"
    "FILES=30\r\nDEVICE=C:\\B\\VEL001.SYS /D:TWO /P:0340\r\nLASTDRIVE=E";

// The upgrade dialog's passes: answers[i] is the user's answer to the i-th
// line offered.
class Upgrade : public SystemFilesTest {
 protected:
  std::vector<int> run(const std::vector<bool>& answers) {
    std::vector<int> results;
    size_t offered = 0;
    for (int pass = 0; pass < GetLineCount(); ++pass) {
      const std::string old_line = OldConfigSysLine();
      if (old_line.find("VEL") == std::string::npos) continue;
      const std::string new_line = NewConfigSysLine();
      if (offered < answers.size() && answers[offered]) results.push_back(WriteConfigSysLine(new_line));
      ++offered;
    }
    EXPECT_EQ(offered, answers.size()) << "lines offered";
    return results;
  }
  const std::string original = kTwoDriverLines;
};

TEST_F(Upgrade, NoThenYesChangesOnlyTheSecondLine) {
  start(PcFiles{original, ""});
  EXPECT_EQ(run({false, true}), std::vector<int>{1});
  std::vector<std::string> expected = textLines(original);
  expected[4] = "DEVICE=C:\\B\\VEL002.SYS /D:TWO /P:0340";
  EXPECT_EQ(textLines(onC("CONFIG.SYS")), expected);
  EXPECT_EQ(onC("~ONFIG.SY~"), original) << "the backup is the file as it was, byte for byte";
  EXPECT_EQ(onC("CONFIG.SYS").substr(onC("CONFIG.SYS").size() - 13), "LASTDRIVE=E\r\n") << "every line ends";
  EXPECT_EQ(confLines, expected);
}

TEST_F(Upgrade, YesTwiceWritesBothAndBacksUpOnce) {
  start(PcFiles{original, ""});
  EXPECT_EQ(run({true, true}), (std::vector<int>{1, 1}));
  std::vector<std::string> expected = textLines(original);
  expected[2] = "DEVICE=C:\\A\\VEL002.SYS /D:ONE /P:0300 /V   ";
  expected[4] = "DEVICE=C:\\B\\VEL002.SYS /D:TWO /P:0340";
  EXPECT_EQ(textLines(onC("CONFIG.SYS")), expected);
  EXPECT_EQ(onC("~ONFIG.SY~"), original);
  EXPECT_EQ(FirstTimeUpgrade, 0);
  EXPECT_EQ(filesOnC(), (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "~ONFIG.SY~"}));
}

TEST_F(Upgrade, BytesAfterACtrlZStayBehindTheLines) {
  const std::string with_tail = original + "\x1A" + "notes after the mark\r\n";
  start(PcFiles{with_tail, ""});
  EXPECT_EQ(run({true, false}), std::vector<int>{1});
  const std::string now = onC("CONFIG.SYS");
  ASSERT_NE(now.find('\x1A'), std::string::npos) << now;
  EXPECT_EQ(now.substr(now.find('\x1A')), "\x1A" "notes after the mark\r\n");
  EXPECT_EQ(onC("~ONFIG.SY~"), with_tail);
}

TEST_F(Upgrade, AnOlderBackupGivesWayToTheFileAsItWas) {
  pc.writeHostFile(pc.root() / "c" / "~ONFIG.SY~", "from an earlier run\r\n");
  start(PcFiles{original, ""});
  EXPECT_EQ(run({true, false}), std::vector<int>{1});
  EXPECT_EQ(onC("~ONFIG.SY~"), original);
}

TEST_F(Upgrade, ASecondRunMakesNoSecondBackup) {
  start(PcFiles{original, ""});
  EXPECT_EQ(run({true, false}), std::vector<int>{1});
  const std::string after_first = onC("CONFIG.SYS");
  ConfigStatusNo[4] = 1;  // as if the line were still to offer
  EXPECT_EQ(run({true}), std::vector<int>{1});
  EXPECT_EQ(onC("~ONFIG.SY~"), original);
  EXPECT_NE(onC("CONFIG.SYS"), after_first);
}

struct WriteFaultCase {
  const char* name;
  std::string c_keys;
  int code;  // what the upgrade says the cause was
};

std::ostream& operator<<(std::ostream& os, const WriteFaultCase& c) { return os << c.name; }

const WriteFaultCase kWriteFaults[] = {
    {"FailingWrites", "failing_writes = 5\n", kWriteFailed},
    {"FailingAfterAGoodWrite", "failing_writes = 5\nwrites_before_failure = 1\n", kWriteFailed},
    {"FullDisk", "free_bytes = 0\ntotal_bytes = 10485760\n", kDiskFull},
    {"NearlyFullDisk", "free_bytes = 512\ntotal_bytes = 10485760\n", kDiskFull},
};

class UpgradeWriteFault : public SystemFilesTest, public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(UpgradeWriteFault, LeavesConfigSysAsItWas) {
  std::string big = kTwoDriverLines;
  for (int i = 0; i < 60; ++i) big += "\r\nREM padding line " + std::to_string(i);
  pc.writeHostFile(pc.root() / "c" / "~ONFIG.SY~", "from an earlier run\r\n");
  boot(PcFiles{big, ""}, GetParam().c_keys);
  ASSERT_EQ(readSystemFiles(), 6);
  ASSERT_NE(OldConfigSysLine(), "");
  EXPECT_EQ(WriteConfigSysLine(NewConfigSysLine()), GetParam().code);
  EXPECT_EQ(onC("CONFIG.SYS"), big);
  EXPECT_EQ(onC("~ONFIG.SY~"), "from an earlier run\r\n");
  EXPECT_EQ(filesOnC(), (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "~ONFIG.SY~"}));
  EXPECT_EQ(FirstTimeUpgrade, 1) << "no backup was made";
  EXPECT_EQ(confLines, textLines(big));
  EXPECT_EQ(pc.machine().openHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeWriteFault, ::testing::ValuesIn(kWriteFaults),
                         [](const ::testing::TestParamInfo<WriteFaultCase>& info) { return std::string(info.param.name); });

TEST_F(Upgrade, AWriteWithoutALineFoundChangesNothing) {
  start(PcFiles{original, ""});
  EXPECT_EQ(WriteConfigSysLine("DEVICE=C:\\X\\VEL002.SYS\n"), 2) << "no OldConfigSysLine before it";
  EXPECT_EQ(onC("CONFIG.SYS"), original);
  EXPECT_FALSE(existsOnC("~ONFIG.SY~"));
}

TEST_F(Upgrade, ALineWithoutItsLineFeedStillEndsItsLine) {
  start(PcFiles{original, ""});
  ASSERT_NE(OldConfigSysLine(), "");
  (void)NewConfigSysLine();
  EXPECT_EQ(WriteConfigSysLine("DEVICE=C:\\A\\VEL002.SYS"), 1);
  EXPECT_EQ(textLines(onC("CONFIG.SYS")).size(), textLines(original).size());
  EXPECT_EQ(textLines(onC("CONFIG.SYS"))[2], "DEVICE=C:\\A\\VEL002.SYS");
}

}  // namespace
