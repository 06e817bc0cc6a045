// Express and Custom Install's rewrite of C:\CONFIG.SYS and C:\AUTOEXEC.BAT:
// every check before the first change, the backups, the files line by line,
// and a PC left as it was when the disk fails or fills up.
#include <gtest/gtest.h>

#include <map>

#include "install/app/messages.h"
#include "install/state/result_codes.h"
#include "install/sysfiles/system_file_writer.h"
#include "system_files_fixture.h"

namespace {

using sysfiles_test::PcFiles;
using sysfiles_test::plus;
using sysfiles_test::SystemFilesTest;
using sysfiles_test::textLines;

const std::string kDrivesAToC = "lastdrive = \"E\"\nin_use = [\"A\", \"B\", \"C\"]";
const std::string kNoFreeLetter = "lastdrive = \"C\"\nin_use = [\"A\", \"B\", \"C\"]";
const std::string kSmallClusters = "total_bytes = 10485760\n";  // 512-byte clusters

const std::string kConfig = "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\nDEVICE=C:\\CD\\VEL001.SYS /D:KORVEX5 /P:0340\r\n";
const std::string kAutoexec = "@ECHO OFF\r\nC:\\CD\\MSCDEX.EXE /D:KORVEX1 /L:D\r\nPROMPT $P$G\r\n";

class Writer : public SystemFilesTest {
 protected:
  using Snapshot = std::map<std::string, std::string>;
  Snapshot snapshot() {
    Snapshot s;
    for (const std::string& name : filesOnC()) s[name] = onC(name);
    return s;
  }
  void settle(const char* port, const char* letter, const char* name) {
    std::snprintf(set_baseIOAddr, sizeof set_baseIOAddr, "%s", port);
    std::snprintf(set_driveLetter, sizeof set_driveLetter, "%s", letter);
    std::snprintf(set_deviceName, sizeof set_deviceName, "%s", name);
    set_driveSpeed = 1;
    set_verbose = 0;
  }
};

struct RefusalCase {
  const char* name;
  const char* port;
  const char* letter;
  std::string device_name;
  int code;
  std::string dos_keys = kDrivesAToC;
  std::string target_dir = "\\CDROM";
  std::string autoexec = kAutoexec;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

std::string allDefaultNamesTaken() {
  std::string text = "C:\\CD\\MSCDEX.EXE /D:KORVEX /L:D\r\n";
  for (int n = 1; n <= 90; ++n) text += "C:\\CD\\MSCDEX.EXE /D:KORVEX" + std::to_string(n) + " /L:D\r\n";
  return text;
}

const RefusalCase kRefusals[] = {
    {"PortOfThreeDigits", "340", "", "", 9},
    {"PortEmpty", "", "", "", 9},
    {"PortNotHex", "03G0", "", "", 10},
    {"PortNotAMultipleOfFour", "0342", "", "", 12},
    {"PortBeforeName", "340", "", "KORVEX1", 9},
    {"AllDefaultNamesTaken", "0300", "", "", 24, kDrivesAToC, "\\CDROM", allDefaultNamesTaken()},
    {"NameInAutoexec", "0300", "", "KORVEX1", 21},
    {"TailOfANameInAutoexec", "0300", "", "VEX1", 21},
    {"NameInConfig", "0300", "", "KORVEX5", 22},
    {"NameBeforePort", "0340", "", "KORVEX5", 22},
    {"PortInConfig", "0340", "", "MYCD", 23},
    {"PortBeforeDrive", "0340", "C", "MYCD", 23},
    {"DriveInUse", "0300", "C", "MYCD", 14},
    {"DriveNotALetter", "0300", "1", "MYCD", 15},
    {"DriveBeyondLastdrive", "0300", "F", "MYCD", 16},
    {"NoFreeLetterAndNotTheNext", "0300", "E", "MYCD", 17, kNoFreeLetter},
    {"DriveBeforeLength", "0300", "C", std::string(70, 'N'), 14},
    {"LongDeviceName", "0300", "", std::string(50, 'N'), kLineTooLong},
    {"LongTargetPath", "0300", "", "", kLineTooLong, kDrivesAToC, "\\" + std::string(45, 'T')},
};

class Refusal : public Writer, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ComesBeforeAnyChange) {
  const RefusalCase& c = GetParam();
  target_dir = c.target_dir;
  start(PcFiles{kConfig, c.autoexec}, "", c.dos_keys);
  settle(c.port, c.letter, c.device_name.c_str());
  const Snapshot before = snapshot();
  EXPECT_EQ(writeSystemFiles(), c.code);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(pc.machine().openHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(Writer, ALongLineHasAMessageOfItsOwn) {
  const char* text = messageForErrorCode(kLineTooLong);
  EXPECT_EQ(text, LINETOOLONGmsgError);
  EXPECT_EQ(std::string(text).substr(std::string(text).find('\n') + 1, 44), std::string(43, '_') + "\n");
}

TEST_F(Writer, OldLinesThenTheNewOnesAndBackupsByteForByte) {
  start(PcFiles{kConfig, kAutoexec}, "", kDrivesAToC);
  settle("0300", "", "");  // KORVEX1 in AUTOEXEC.BAT: the default becomes KORVEX2
  EXPECT_EQ(writeSystemFiles(), 1);
  EXPECT_EQ(textLines(onC("AUTOEXEC.BAT")), plus(textLines(kAutoexec), {"C:\\CDROM\\MSCDEX.EXE /D:KORVEX2 /L:D /V"}));
  EXPECT_EQ(textLines(onC("CONFIG.SYS")),
            plus(textLines(kConfig), {"DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX2 /P:0300 /S:2 /V"}));
  EXPECT_EQ(onC("~UTOEXEC.BA~"), kAutoexec);
  EXPECT_EQ(onC("~ONFIG.SY~"), kConfig);
  EXPECT_EQ(onC("CONFIG.SYS").substr(onC("CONFIG.SYS").size() - 7), "/S:2 /V") << "no line end after the last";
  EXPECT_EQ(filesOnC(), (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "~ONFIG.SY~", "~UTOEXEC.BA~"}));
}

TEST_F(Writer, NoFreeLetterAddsLastdriveBeforeTheDriverLine) {
  start(PcFiles{kConfig + "LASTDRIVE=C", kAutoexec}, "", kNoFreeLetter);
  settle("0300", "D", "mycd");
  set_verbose = 1;
  set_driveSpeed = 0;
  EXPECT_EQ(writeSystemFiles(), 1);
  EXPECT_EQ(textLines(onC("CONFIG.SYS")),
            plus(textLines(kConfig), {"LASTDRIVE=C", "LASTDRIVE=D", "DEVICE=C:\\CDROM\\VEL002.SYS /D:mycd /P:0300 /S:1"}));
  EXPECT_EQ(textLines(onC("AUTOEXEC.BAT")).back(), "C:\\CDROM\\MSCDEX.EXE /D:mycd /L:D");
}

TEST_F(Writer, TheDefaultNameGoesOnBothLines) {
  start(PcFiles{kConfig, "C:\\CD\\MSCDEX.EXE /D:KORVEX /L:D\r\n"}, "", kDrivesAToC);
  settle("0300", "e", "");
  EXPECT_EQ(writeSystemFiles(), 1);
  EXPECT_EQ(textLines(onC("AUTOEXEC.BAT")).back(), "C:\\CDROM\\MSCDEX.EXE /D:KORVEX1 /L:E /V");
  EXPECT_EQ(textLines(onC("CONFIG.SYS")).back(), "DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX1 /P:0300 /S:2 /V");
  EXPECT_STREQ(set_driveLetter, "E");
}

TEST_F(Writer, LowerCaseHexPassesThePortListAndIsWrittenAsTyped) {
  start(PcFiles{"DEVICE=C:\\CD\\VEL001.SYS /D:OLD /P:02A0\r\n", ""}, "", kDrivesAToC);
  settle("02a0", "", "");
  EXPECT_EQ(writeSystemFiles(), 1);
  EXPECT_EQ(textLines(onC("CONFIG.SYS")).back(), "DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX /P:02a0 /S:2 /V");
}

TEST_F(Writer, AnOlderBackupSurvivesAndTheFileIsStillRewritten) {
  pc.writeHostFile(pc.root() / "c" / "~ONFIG.SY~", "earlier\r\n");
  start(PcFiles{kConfig, kAutoexec}, "", kDrivesAToC);
  settle("0300", "", "");
  EXPECT_EQ(writeSystemFiles(), 1);
  EXPECT_EQ(onC("~ONFIG.SY~"), "earlier\r\n");
  EXPECT_EQ(textLines(onC("CONFIG.SYS")), plus(textLines(kConfig), {"DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX2 /P:0300 /S:2 /V"}));
  EXPECT_EQ(onC("~UTOEXEC.BA~"), kAutoexec);
  EXPECT_EQ(filesOnC(), (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "~ONFIG.SY~", "~UTOEXEC.BA~"}));
}

// Files as people have them: every line comes back in order, whole, with
// CR LF line ends, and the new lines follow.
TEST_F(Writer, FilesAsPeopleHaveThemKeepEveryLine) {
  std::string config =
      "[menu]\r\nmenuitem=CD, With CD-ROM\r\n\r\n[common]\r\nDEVICE=C:\\DOS\\HIMEM.SYS\n\tFILES=40\n"
      "; DEVICE=C:\\OLD\\VEL001.SYS /D:OLD\r\nrem buffers=10\r\nLastDrive=E\r\n";
  for (int i = 0; i < 600; ++i) config += "SET V" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  config += "DEVICE=C:\\X\\LONG.SYS " + std::string(700, 'x') + "\r\n[CD]\r\ndevicehigh=c:\\dos\\setver.exe";
  config += "\x1A";
  const std::string autoexec = "@echo off\nSET PATH=" + std::string(900, 'p') + "\n\nPROMPT $P$G\x1A\x1A";
  start(PcFiles{config, autoexec}, "", kDrivesAToC);
  settle("0300", "", "");
  EXPECT_EQ(writeSystemFiles(), 1);
  const std::vector<std::string> new_config = textLines(onC("CONFIG.SYS"));
  ASSERT_EQ(new_config.size(), textLines(config).size() + 1);
  EXPECT_EQ(new_config, plus(textLines(config), {"DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX /P:0300 /S:2 /V"}));
  EXPECT_EQ(textLines(onC("AUTOEXEC.BAT")), plus(textLines(autoexec), {"C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D /V"}));
  EXPECT_EQ(onC("CONFIG.SYS").find('\x1A'), std::string::npos) << "no end-of-file mark before the new lines";
  EXPECT_EQ(onC("AUTOEXEC.BAT").find('\x1A'), std::string::npos);
  EXPECT_EQ(onC("~ONFIG.SY~"), config);
  EXPECT_EQ(onC("~UTOEXEC.BA~"), autoexec);
  EXPECT_NE(onC("CONFIG.SYS").find("devicehigh=c:\\dos\\setver.exe\r\nDEVICE=C:\\CDROM"), std::string::npos)
      << "the former last line gains a line end";
}

TEST_F(Writer, AMissingConfigIsCreatedWithTheNewLines) {
  EXPECT_EQ(start(PcFiles{"", kAutoexec, false, true}, "", kDrivesAToC), 2);
  settle("0300", "", "");
  EXPECT_EQ(writeSystemFiles(), 1);
  EXPECT_EQ(onC("CONFIG.SYS"), "DEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX2 /P:0300 /S:2 /V");
  EXPECT_FALSE(existsOnC("~ONFIG.SY~"));
  EXPECT_EQ(onC("~UTOEXEC.BA~"), kAutoexec);
}

TEST_F(Writer, AConfigNeverReadBecauseAutoexecWasMissingIsNotReplaced) {
  EXPECT_EQ(start(PcFiles{kConfig, "", true, false}, "", kDrivesAToC), 2);
  settle("0300", "", "MYCD");
  const Snapshot before = snapshot();
  EXPECT_EQ(writeSystemFiles(), 2);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Writer, AConfigThatFailedPartWayIsNeverRewritten) {
  std::string config;
  for (int i = 0; i < 80; ++i) config += "DEVICE=C:\\DRV\\D" + std::to_string(i) + ".SYS\r\n";
  boot(PcFiles{config, kAutoexec}, "failing_reads = 1\nreads_before_failure = 3\n", kDrivesAToC);
  EXPECT_EQ(readSystemFiles(), 2);
  settle("0300", "", "MYCD");
  const Snapshot before = snapshot();
  EXPECT_EQ(writeSystemFiles(), kSystemFileUnreadable);
  EXPECT_EQ(snapshot(), before) << "refused before anything was renamed";
}

struct WriteFault {
  const char* name;
  std::string c_keys;
  int code;  // what the writer says the cause was
  bool older_backup = false;
};

std::ostream& operator<<(std::ostream& os, const WriteFault& c) { return os << c.name; }

const WriteFault kWriteFaults[] = {
    {"FailingWrites", "failing_writes = 10\n", kWriteFailed},
    {"ConfigFailsAfterAutoexec", "failing_writes = 10\nwrites_before_failure = 1\n", kWriteFailed},
    {"FailingWritesWithAnOlderBackup", "failing_writes = 10\n", kWriteFailed, true},
    {"FullDisk", "free_bytes = 0\n" + kSmallClusters, kDiskFull},
    {"RoomForAutoexecOnly", "free_bytes = 1024\n" + kSmallClusters, kDiskFull},
    {"RoomForAutoexecOnlyWithAnOlderBackup", "free_bytes = 1024\n" + kSmallClusters, kDiskFull, true},
};

class WriterFault : public Writer, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriterFault, LeavesThePcAsItWas) {
  std::string config = kConfig;
  for (int i = 0; i < 100; ++i) config += "REM line " + std::to_string(i) + " of a long CONFIG.SYS\r\n";
  if (GetParam().older_backup) pc.writeHostFile(pc.root() / "c" / "~ONFIG.SY~", "earlier\r\n");
  boot(PcFiles{config, kAutoexec}, GetParam().c_keys, kDrivesAToC);
  ASSERT_EQ(readSystemFiles(), 8);
  settle("0300", "", "MYCD");
  const Snapshot before = snapshot();
  const dos::DriveDescription& c_drive = pc.machine().description().drive(2);
  const std::optional<uint64_t> free_before = c_drive.free_bytes;
  EXPECT_EQ(writeSystemFiles(), GetParam().code);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(pc.machine().openHandleCount(), 0);
  if (GetParam().c_keys.find("failing_writes") != std::string::npos) {
    EXPECT_LT(c_drive.faults.failing_writes, 10u) << "the fault struck";
  }
  EXPECT_EQ(c_drive.free_bytes, free_before) << "the space the new files took is free again";
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterFault, ::testing::ValuesIn(kWriteFaults),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

TEST_F(Writer, AfterAFailedWriteTheInstallCanBeRunAgain) {
  boot(PcFiles{kConfig, kAutoexec}, "failing_writes = 1\n", kDrivesAToC);
  ASSERT_EQ(readSystemFiles(), 8);
  settle("0300", "", "MYCD");
  EXPECT_EQ(writeSystemFiles(), kWriteFailed);
  EXPECT_EQ(writeSystemFiles(), 1) << "the fault is spent";
  EXPECT_EQ(onC("~ONFIG.SY~"), kConfig);
  EXPECT_EQ(onC("~UTOEXEC.BA~"), kAutoexec);
  EXPECT_EQ(textLines(onC("CONFIG.SYS")).size(), textLines(kConfig).size() + 1);
}

}  // namespace

namespace {

// What DOS never reads (after a Ctrl-Z) is still the user's: it stays,
// byte for byte, behind the new lines.
TEST_F(Writer, BytesAfterACtrlZStayBehindTheNewLines) {
  const std::string config = "FILES=30\r\n\x1AREM kept\r\nold notes\n";
  const std::string autoexec = "PROMPT $P$G\r\n\x1A\x1A";
  start(PcFiles{config, autoexec}, "", kDrivesAToC);
  settle("0300", "", "");
  EXPECT_EQ(writeSystemFiles(), 1);
  EXPECT_EQ(onC("CONFIG.SYS"), "FILES=30\r\nDEVICE=C:\\CDROM\\VEL002.SYS /D:KORVEX /P:0300 /S:2 /V\x1AREM kept\r\nold notes\n");
  EXPECT_EQ(onC("AUTOEXEC.BAT"), "PROMPT $P$G\r\nC:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D /V") << "only marks: nothing kept";
  EXPECT_EQ(onC("~ONFIG.SY~"), config);
}

}  // namespace

namespace {

// With an older backup kept, the file waits under its holding name; a
// stale file under that name is named, and nothing moves.
TEST_F(Writer, AStaleHoldingFileIsNamedAndNothingMoves) {
  pc.writeHostFile(pc.root() / "c" / "~ONFIG.SY~", "earlier\r\n");
  pc.writeHostFile(pc.root() / "c" / "CONFIG.$$$", "left by a crash\r\n");
  start(PcFiles{kConfig, kAutoexec}, "", kDrivesAToC);
  settle("0300", "", "");
  const Snapshot before = snapshot();
  EXPECT_EQ(writeSystemFiles(), kFileInTheWay);
  EXPECT_EQ(snapshot(), before);
  const std::string box = errorBoxText(kFileInTheWay);
  EXPECT_EQ(box.rfind("File In The Way\n", 0), 0u) << box;
  EXPECT_NE(box.find("C:\\CONFIG.$$$ is in the way"), std::string::npos) << box;
}

// A folder under the backup's name leaves no backup: no change without one.
TEST_F(Writer, ABackupNameTakenByAFolderRefusesTheChange) {
  std::filesystem::create_directories(pc.root() / "c" / "~UTOEXEC.BA~");
  start(PcFiles{kConfig, kAutoexec}, "", kDrivesAToC);
  settle("0300", "", "");
  const Snapshot before = snapshot();
  EXPECT_EQ(writeSystemFiles(), kBackupNotMade);
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(errorBoxText(kBackupNotMade).find("C:\\~UTOEXEC.BA~"), std::string::npos);
}

}  // namespace
