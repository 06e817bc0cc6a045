// Reading INSTALL.DAT from the distribution disk, quirks of its format included.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>

#include "dos/file_time.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

const char* const kStandard =
    "[Params]\r\n"
    "TargetDriveName=C\r\n"
    "TargetDirName=\\CDROM\r\n"
    "TargetMinSize=300000\r\n"
    "[Files]\r\n"
    "VEL001.SYS\r\n"
    "MSCDEX.EXE\r\n"
    "README.TXT\r\n"
    "[End]\r\n";

class InstallDat : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.folder("a");
    pc.folder("c");
    pc.writeHostFile(floppy() / "VEL001.SYS", std::string(1000, 'v'));
    pc.writeHostFile(floppy() / "MSCDEX.EXE", std::string(200, 'm'));
    pc.writeHostFile(floppy() / "README.TXT", std::string(30, 'r'));
    pc.boot("[drives.A]\nfolder = \"a\"\n[drives.C]\nfolder = \"c\"\n");
    std::strcpy(src_drive, "A:");
    std::strcpy(src_dir, "\\");
    destPath[0] = '\0';
    tgtMinSize = 0;
    totFileSize = 0;
  }
  void TearDown() override { deleteFileDat(); }

  std::filesystem::path floppy() { return pc.root() / "a"; }
  int readWith(const std::string& dat) {
    pc.writeHostFile(floppy() / "INSTALL.DAT", dat);
    return readFileDat();
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int i = 0; i < datLineCount; ++i) out.push_back(datLines[i]->filename);
    EXPECT_EQ(datLines[datLineCount], nullptr);
    return out;
  }
  std::string state() {
    std::ostringstream s;
    s << "destPath '" << destPath << "' tgtMinSize " << tgtMinSize << " totFileSize " << totFileSize << " entries";
    for (const std::string& n : names()) s << " '" << n << "'";
    return s.str();
  }
  TempPc pc;
};

TEST_F(InstallDat, ReadsParametersAndTheFileTable) {
  struct tm when {};
  when.tm_year = 95;
  when.tm_mon = 4;
  when.tm_mday = 17;
  when.tm_hour = 10;
  when.tm_min = 20;
  when.tm_sec = 30;
  when.tm_isdst = -1;
  const time_t stamp = std::mktime(&when);
  pc.writeHostFile(floppy() / "INSTALL.DAT", kStandard);
  struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (floppy() / "VEL001.SYS").c_str(), times, 0), 0);

  ASSERT_EQ(readFileDat(), 1) << state();
  EXPECT_STREQ(destPath, "C:\\CDROM");
  EXPECT_EQ(tgtMinSize, 300000u);
  EXPECT_EQ(totFileSize, 1230u);
  EXPECT_EQ(names(), (std::vector<std::string>{"VEL001.SYS", "MSCDEX.EXE", "README.TXT"}));
  EXPECT_STREQ(datLines[0]->filesize, "1000");
  EXPECT_STREQ(datLines[2]->filesize, "30");
  const FileDateTime& t = datLines[0]->ftime;
  EXPECT_EQ(t.ft_year, 15);
  EXPECT_EQ(t.ft_month, 5);
  EXPECT_EQ(t.ft_day, 17);
  EXPECT_EQ(t.ft_hour, 10);
  EXPECT_EQ(t.ft_min, 20);
  EXPECT_EQ(t.ft_tsec, 15);
  EXPECT_EQ(pc.machine().openHandleCount(), 0);
}

TEST_F(InstallDat, DriveLetterIsUpperCasedAndAColonIsKept) {
  ASSERT_EQ(readWith("[Params]\nTargetDriveName=d\nTargetDirName=\\CD\nTargetMinSize=1\n[Files]\nA\nB\n"), 1);
  EXPECT_STREQ(destPath, "D:\\CD");
  deleteFileDat();
  ASSERT_EQ(readWith("[Params]\nTargetDriveName=C:\nTargetDirName=\\CD\nTargetMinSize=1\n[Files]\nA\nB\n"), 1);
  EXPECT_STREQ(destPath, "C::\\CD");
}

TEST_F(InstallDat, BlanksAroundTheEqualsSignFailTheReading) {
  EXPECT_EQ(readWith("[Params]\nTargetDriveName=C\nTargetDirName = \\CDROM\nTargetMinSize=1\n[Files]\nA\nB\n[End]\n"), 0);
  EXPECT_STREQ(destPath, "C:") << "the parameter before it stays set";
  EXPECT_EQ(datLineCount, 0);
}

TEST_F(InstallDat, OnlyALineInItsOwnSlotIsTaken) {
  ASSERT_EQ(readWith("[Params]\nTargetMinSize=5\nTargetDriveName=C\nTargetDirName=\\X\n"
                     "[Files]\nVEL001.SYS\nMSCDEX.EXE\n[End]\n"), 1);
  EXPECT_STREQ(destPath, "");
  EXPECT_EQ(tgtMinSize, 0u);
}

TEST_F(InstallDat, FilesHeadingInTheThirdSlotStillStartsTheList) {
  ASSERT_EQ(readWith("[Params]\nTargetDriveName=C\nTargetDirName=\\CDROM\n[Files]\nVEL001.SYS\nMSCDEX.EXE\n[End]\n"), 1)
      << state();
  EXPECT_STREQ(destPath, "C:\\CDROM");
  EXPECT_EQ(names(), (std::vector<std::string>{"VEL001.SYS", "MSCDEX.EXE"}));
}

TEST_F(InstallDat, FilesHeadingInTheSecondSlotHidesTheList) {
  EXPECT_EQ(readWith("[Params]\nTargetDriveName=C\n[Files]\nVEL001.SYS\nMSCDEX.EXE\n[End]\n"), 0) << state();
  EXPECT_EQ(datLineCount, 0);
}

TEST_F(InstallDat, ParamsAfterTheFileListAreNeverRead) {
  ASSERT_EQ(readWith("[Files]\nVEL001.SYS\nMSCDEX.EXE\n[End]\n[Params]\nTargetDriveName=C\nTargetDirName=\\X\n"
                     "TargetMinSize=9\n"), 1);
  EXPECT_STREQ(destPath, "");
  EXPECT_EQ(tgtMinSize, 0u);
}

TEST_F(InstallDat, HeadingsMatchInAnyCase) {
  ASSERT_EQ(readWith("[params]\ntargetdrivename=c\nTARGETDIRNAME=\\CDROM\ntargetMinSize=7\n[FILES]\nVEL001.SYS\n"
                     "MSCDEX.EXE\n[end]\nIGNORED.TXT\n"), 1);
  EXPECT_STREQ(destPath, "C:\\CDROM");
  EXPECT_EQ(tgtMinSize, 7u);
  EXPECT_EQ(names(), (std::vector<std::string>{"VEL001.SYS", "MSCDEX.EXE"}));
}

TEST_F(InstallDat, EntriesAreTheirFirstWordAndBlankLinesAreEmptyEntries) {
  ASSERT_EQ(readWith("[Files]\n  VEL001.SYS   the driver\n\nMSCDEX.EXE\t\n[End]\n"), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"VEL001.SYS", "", "MSCDEX.EXE"}));
  EXPECT_STREQ(datLines[1]->filesize, "");
  EXPECT_EQ(totFileSize, 1u + 200u) << "the empty entry sets the total to 1, the entry after it adds";
}

TEST_F(InstallDat, AMissingFileSetsTheRunningTotalToOne) {
  ASSERT_EQ(readWith("[Files]\nVEL001.SYS\nGONE.EXE\nMSCDEX.EXE\n[End]\n"), 1);
  EXPECT_EQ(totFileSize, 201u);
  EXPECT_STREQ(datLines[1]->filesize, "");
  const uint32_t zero = 0;
  EXPECT_EQ(std::memcmp(&datLines[1]->ftime, &zero, 4), 0);
}

TEST_F(InstallDat, AnEntryMayLieInASubdirectory) {
  pc.writeHostFile(floppy() / "drivers" / "vel002.sys", std::string(77, 'x'));
  ASSERT_EQ(readWith("[Files]\nDRIVERS\\VEL002.SYS\nMSCDEX.EXE\n"), 1) << "no [End]: the list ends with the file";
  EXPECT_EQ(names(), (std::vector<std::string>{"DRIVERS\\VEL002.SYS", "MSCDEX.EXE"}));
  EXPECT_EQ(totFileSize, 277u);
}

TEST_F(InstallDat, TheDistributionMayBeASubdirectory) {
  pc.writeHostFile(floppy() / "INSTALL" / "INSTALL.DAT", "[Files]\nX.SYS\nY.EXE\n[End]\n");
  pc.writeHostFile(floppy() / "INSTALL" / "X.SYS", "12345");
  std::strcpy(src_dir, "\\INSTALL\\");
  ASSERT_EQ(readFileDat(), 1);
  EXPECT_EQ(totFileSize, 1u) << "Y.EXE is missing and comes last";
  EXPECT_STREQ(datLines[0]->filesize, "5");
}

TEST_F(InstallDat, OnlyTheFirstHundredLinesAreRead) {
  std::string dat = "[Files]\n";
  for (int i = 1; i < 100; ++i) dat += "F" + std::to_string(i) + ".TXT\n";
  dat += "LATE.TXT\n[End]\n";  // lines 101 and 102
  ASSERT_EQ(readWith(dat), 1);
  EXPECT_EQ(datLineCount, 99);
  EXPECT_EQ(names().back(), "F99.TXT");
}

TEST_F(InstallDat, AnOverlongLineIsOneLineCutAfterItsWord) {
  std::string comment(150, 'c');
  ASSERT_EQ(readWith("[Files]\nVEL001.SYS " + comment + "\nMSCDEX.EXE\n[End]\n"), 1) << state();
  EXPECT_EQ(names(), (std::vector<std::string>{"VEL001.SYS", "MSCDEX.EXE"}));
}

TEST_F(InstallDat, NamesTooLongForTheirBuffersAreRefused) {
  const std::string cases[] = {
      "[Files]\n" + std::string(120, 'N') + "\nMSCDEX.EXE\n",            // cut by the 99-character line
      "[Files]\n" + std::string(80, 'N') + "\nMSCDEX.EXE\n",             // does not fit filename
      "[Files]\n" + std::string(77, 'N') + "\nMSCDEX.EXE\n",             // A:\ + name passes 79
      "[Params]\nTargetDriveName=C\nTargetDirName=\\" + std::string(78, 'D') + "\n[Files]\nA\nB\n",
  };
  for (const std::string& dat : cases) {
    EXPECT_EQ(readWith(dat), 0) << dat;
    EXPECT_EQ(datLineCount, 0);
    EXPECT_EQ(datLines[0], nullptr);
    EXPECT_LE(std::strlen(destPath), 79u);
    destPath[0] = '\0';
  }
}

TEST_F(InstallDat, FewerThanTwoEntriesGiveNoTable) {
  EXPECT_EQ(readWith("[Params]\nTargetDriveName=C\nTargetDirName=\\CDROM\nTargetMinSize=1\n[Files]\nVEL001.SYS\n[End]\n"),
            0);
  EXPECT_EQ(datLineCount, 0);
  EXPECT_EQ(datLines[0], nullptr);
}

TEST_F(InstallDat, WithoutTheFileThereIsNothing) {
  EXPECT_EQ(readFileDat(), 0);
  EXPECT_EQ(datLineCount, 0);
}

TEST_F(InstallDat, MinimumSizeIsReadAsADecimalNumber) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  const Case cases[] = {{"1440000", 1440000u}, {"+12", 12u},         {"12KB", 12u},
                        {"abc", 0u},           {"", 0u},             {"4294967295", 4294967295u},
                        {"99999999999", 4294967295u}, {"-5", 4294967295u}, {"-0", 0u}};
  for (const Case& c : cases) {
    tgtMinSize = 0;
    ASSERT_EQ(readWith(std::string("[Params]\nTargetDriveName=C\nTargetDirName=\\X\nTargetMinSize=") + c.text +
                       "\n[Files]\nA\nB\n"), 1);
    EXPECT_EQ(tgtMinSize, c.value) << c.text;
    deleteFileDat();
  }
}

TEST_F(InstallDat, AReadErrorPartWayThroughTheFileIsAnUnreadableFile) {
  // The stream reads 512 bytes at a time: the file list has begun in the
  // first block, and the rest of it is lost to the failing second read.
  std::string dat = "[Params]\r\nTargetDriveName=C\r\nTargetDirName=\\CDROM\r\nTargetMinSize=1\r\n[Files]\r\n"
                    "VEL001.SYS\r\nMSCDEX.EXE\r\n";
  for (int i = 0; dat.size() < 700; ++i) dat += "F" + std::to_string(i) + ".TXT\r\n";
  dat += "[End]\r\n";
  pc.writeHostFile(floppy() / "INSTALL.DAT", dat);
  pc.machine().faults(0).failing_reads = 1;
  pc.machine().faults(0).reads_before_failure = 1;
  EXPECT_EQ(readFileDat(), 0) << state();
  EXPECT_EQ(datLineCount, 0);
  EXPECT_EQ(datLines[0], nullptr);
  EXPECT_EQ(pc.machine().openHandleCount(), 0);
}

TEST(Alltrim, TrimsAndKeepsTheFirstWord) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"  VEL001.SYS  \r\n", "VEL001.SYS"}, {"\t\v\f\r\n ", ""},        {"", ""},
                        {"A B C", "A"},                        {"TargetDirName = \\X", "TargetDirName"},
                        {"tab\tinside ", "tab\tinside"},       {"x", "x"}};
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.in);
    alltrim(buffer);
    EXPECT_STREQ(buffer, c.out) << "input '" << c.in << "'";
  }
}

}  // namespace
