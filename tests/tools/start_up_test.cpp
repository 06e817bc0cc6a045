// DOS's start-up on a simulated PC: CONFIG.SYS loads VEL001.SYS (the built
// file, on the emulated processor) and other drivers, AUTOEXEC.BAT's
// extension program gives the CD-ROM drive its letter. What the screen
// shows, and whether the drive came up, for the forms of both files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot_pc.h"
#include "dos/far_memory.h"
#include "sim/pc/pc.h"
#include "dir_listing.h"
#include "tiny_drivers.h"

namespace {

using boottest::BootPc;
using boottest::kDriverLine;
using boottest::kExtensionLine;
using dosboot::StartResult;

struct StartCase {
  const char* name;
  std::vector<std::string> config;
  std::vector<std::string> autoexec;
  const char* choice;
  std::vector<std::string> shown;     // each somewhere on the screen
  std::vector<std::string> notShown;  // none of these
  StartResult result;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartForms : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartForms, ShowWhatDosShows) {
  const StartCase& c = GetParam();
  BootPc pc;
  pc.config(c.config);
  pc.autoexec(c.autoexec);
  BootPc::Boot b = pc.boot(c.choice);
  for (const std::string& s : c.shown) EXPECT_TRUE(b.shows(s)) << "missing: " << s << "\n" << b.screen << b.errors;
  for (const std::string& s : c.notShown) EXPECT_FALSE(b.shows(s)) << "shown: " << s << "\n" << b.screen;
  EXPECT_EQ(b.result, c.result) << b.screen << b.errors;
}

const char kReport[] = "  Device Name        : KORVEX\r\n  Transfer Mode      : Programmed I/O \r\n  I/O Port           : 0300";
const char kDriveD[] = "        Drive D: = Driver KORVEX unit 0\n";
const char kNotFound[] = "Device driver not found: 'KORVEX'.\nNo valid CD-ROM device drivers selected\n";
const std::vector<std::string> kMenu = {
    "[menu]", "menuitem=CDROM, With the CD-ROM drive", "menuitem=PLAIN, Without it", "menudefault=CDROM,5",
    "[common]", "FILES=30", "[CDROM]", kDriverLine, "[PLAIN]", "BUFFERS=20"};

INSTANTIATE_TEST_SUITE_P(
    Forms, StartForms,
    ::testing::Values(
        StartCase{"TheInstalledLines", {"FILES=30", kDriverLine}, {"@ECHO OFF", kExtensionLine}, "",
                  {kReport, "MSCDEX.EXE - CD-ROM Extensions\n", kDriveD}, {"Bad or missing", "Error in"},
                  StartResult::ready},
        StartCase{"DeviceHighWithSwitches",
                  {"DOS=HIGH,UMB", "DEVICEHIGH /L:1,12048 /S =C:\\CDROM\\VEL001.SYS /D:KORVEX /V"},
                  {"@ECHO OFF", "LH /L:1 C:\\CDROM\\MSCDEX.EXE /D:KORVEX"}, "", {kReport, kDriveD}, {},
                  StartResult::ready},
        StartCase{"TheMenuBlockWithTheDriver", kMenu, {"@ECHO OFF", kExtensionLine}, "CDROM",
                  {"  1. With the CD-ROM drive\n  2. Without it\n\n  Enter a choice: 1\n", kReport, kDriveD}, {},
                  StartResult::ready},
        StartCase{"TheMenuBlockWithoutIt", kMenu, {"@ECHO OFF", kExtensionLine}, "plain",
                  {"Enter a choice: 2\n", kNotFound}, {"Device Name"}, StartResult::failed},
        StartCase{"ACtrlZBeforeTheDriverLine", {"FILES=30\x1A", kDriverLine}, {"@ECHO OFF", kExtensionLine}, "",
                  {kNotFound}, {"Device Name"}, StartResult::failed},
        StartCase{"AMissingDriverFile", {"DEVICE=C:\\DOS\\HIMEM.SYS", "FILES=30", kDriverLine},
                  {"@ECHO OFF", kExtensionLine}, "",
                  {"Bad or missing C:\\DOS\\HIMEM.SYS\nError in CONFIG.SYS line 1\n", kReport, kDriveD}, {},
                  StartResult::ready},
        StartCase{"LastdriveTooSmallForTheLetter", {"LASTDRIVE=C", kDriverLine}, {"@ECHO OFF", kExtensionLine}, "",
                  {kReport, "Not enough drive letters: D: is past LASTDRIVE=C"}, {kDriveD}, StartResult::failed},
        StartCase{"LastdriveLaterThanTheLetter", {"LASTDRIVE=Z", kDriverLine},
                  {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:Q"}, "",
                  {"        Drive Q: = Driver KORVEX unit 0\n"}, {}, StartResult::ready},
        StartCase{"ALetterInUse", {kDriverLine}, {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:C"}, "",
                  {"Drive C: is already in use; no drive letter for 'KORVEX'."}, {}, StartResult::failed},
        StartCase{"NoLetterGivenTakesTheFirstFree", {kDriverLine}, {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:KORVEX"},
                  "", {kDriveD}, {}, StartResult::ready},
        StartCase{"ADeviceNameNoDriverInstalled", {kDriverLine},
                  {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:MYCDROM /L:D"}, "",
                  {kReport, "Device driver not found: 'MYCDROM'.\nNo valid CD-ROM device drivers selected\n"}, {},
                  StartResult::failed},
        StartCase{"TwoCdromDriversWithDifferentNames",
                  {"DEVICE=C:\\CDROM\\VEL001.SYS /D:CDROMA", "DEVICE=C:\\CDROM\\VEL001.SYS /D:CDROMB"},
                  {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:CDROMB /L:E"}, "",
                  {"Device Name        : CDROMA", "Device Name        : CDROMB", "Drive E: = Driver CDROMB unit 0"},
                  {"Driver CDROMA"}, StartResult::ready},
        StartCase{"TwoDriversOnOneLine",
                  {"DEVICE=C:\\CDROM\\VEL001.SYS /D:CDROMA", "DEVICE=C:\\CDROM\\VEL001.SYS /D:CDROMB"},
                  {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:CDROMA /D:CDROMB /L:D"}, "",
                  {"Drive D: = Driver CDROMA unit 0\n        Drive E: = Driver CDROMB unit 0\n"}, {},
                  StartResult::ready},
        StartCase{"TheNameAskedForIsUpperCased", {kDriverLine}, {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:korvex"}, "",
                  {kDriveD}, {}, StartResult::ready},
        StartCase{"ANameStoredInLowerCaseIsFoundByNobody", {"DEVICE=C:\\CDROM\\VEL001.SYS /D:korvex"},
                  {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:korvex"}, "",
                  {"Device Name        : korvex", "Device driver not found: 'korvex'."}, {}, StartResult::failed},
        StartCase{"OneOfDosOwnDevices", {kDriverLine}, {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:CON"}, "",
                  {"'CON' is one of DOS's own devices, not a CD-ROM device driver."}, {}, StartResult::failed},
        StartCase{"NoDeviceNamed", {kDriverLine}, {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /L:D"}, "",
                  {"No CD-ROM device driver named"}, {}, StartResult::failed},
        StartCase{"ABadLetter", {kDriverLine}, {"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:4"}, "",
                  {"Invalid drive letter: /L:4"}, {}, StartResult::failed},
        StartCase{"ASecondExtensionLine", {kDriverLine}, {"@ECHO OFF", kExtensionLine, kExtensionLine}, "",
                  {kDriveD, "CD-ROM Extensions already installed\n"}, {}, StartResult::ready},
        StartCase{"NoExtensionProgramLine", {kDriverLine}, {"@ECHO OFF", "ECHO " + std::string(kExtensionLine)}, "",
                  {kReport, std::string(kExtensionLine) + "\n"}, {"Drive D:"}, StartResult::failed},
        StartCase{"TheExtensionProgramFileIsMissing", {kDriverLine}, {"@ECHO OFF", "C:\\DOS\\MSCDEX.EXE /D:KORVEX"},
                  "", {"Bad command or file name\n"}, {"Drive D:"}, StartResult::failed},
        StartCase{"FoundOnThePath", {kDriverLine}, {"@ECHO OFF", "PATH C:\\DOS;C:\\CDROM", "MSCDEX /D:KORVEX"}, "",
                  {kDriveD}, {}, StartResult::ready},
        StartCase{"EchoOnShowsEachLine", {kDriverLine}, {kExtensionLine}, "",
                  {std::string("C:\\>") + kExtensionLine + "\nMSCDEX.EXE - CD-ROM Extensions\n"}, {},
                  StartResult::ready},
        StartCase{"AnUnknownConfigCommand", {"FROB=1", kDriverLine}, {"@ECHO OFF", kExtensionLine}, "",
                  {"Unrecognized command in CONFIG.SYS\nError in CONFIG.SYS line 1\n", kDriveD}, {},
                  StartResult::ready}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(StartUp, TheExtensionProgramIsTheOneInstallDatListsSecond) {
  BootPc pc;
  pc.file("floppy/INSTALL.DAT", boottest::dosText({"[Params]", "TargetDriveName=C", "TargetDirName=\\CDROM",
                                                   "TargetMinSize=1000", "[Files]", "VEL001.SYS", "CDEXT.EXE", "[End]"}));
  pc.file("hdd/CDROM/CDEXT.EXE", "another extension program");
  pc.config({kDriverLine});
  pc.autoexec({"@ECHO OFF", kExtensionLine, "C:\\CDROM\\CDEXT.EXE /D:KORVEX /L:E"});
  BootPc::Boot b = pc.boot();
  EXPECT_EQ(b.result, StartResult::ready) << b.screen << b.errors;
  EXPECT_TRUE(b.shows("CDEXT.EXE - CD-ROM Extensions\n        Drive E: = Driver KORVEX unit 0\n")) << b.screen;
  EXPECT_FALSE(b.shows("MSCDEX.EXE - CD-ROM")) << "an MSCDEX.EXE line is another program here\n" << b.screen;
}

TEST(StartUp, DosTablesAndTheDriversAreInTheOnePcItBuilds) {
  BootPc pc;
  pc.config({kDriverLine});
  pc.autoexec({"@ECHO OFF", kExtensionLine});
  const int pcsBefore = sim::Pc::liveCount();
  BootPc::Boot b = pc.boot();
  ASSERT_EQ(b.result, StartResult::ready) << b.screen << b.errors;
  EXPECT_EQ(sim::Pc::liveCount(), pcsBefore + 1) << "start-up builds one PC";
  dosboot::StartUp& s = *pc.start_up;
  EXPECT_EQ(&dos::machine(), &s.dos());
  EXPECT_EQ(&s.dos().memory(), &s.pc().memory());
  const auto& installed = s.chain().installed();
  ASSERT_EQ(installed.size(), 1u) << b.screen;
  const uint16_t segment = installed[0].driver->segment();
  EXPECT_EQ(&installed[0].driver->pc(), &s.pc().pc()) << "the driver runs on the PC DOS runs on";
  EXPECT_EQ(dos::farBytes(dos::farAddress(segment, 0), 1), s.pc().memory().data() + sim::linearAddress(segment, 0))
      << "a DOS program finds the driver's header where it was loaded";
  EXPECT_EQ(dosboot::DeviceChain::headerName(s.dos().memory(), installed[0]), "KORVEX  ");
}

TEST(StartUp, EachDriverGoesToTheParagraphAfterTheOneBefore) {
  BootPc pc;
  pc.file("hdd/TINY.SYS", tinydriver::flatDriver("TINY"));
  pc.file("hdd/TINYEXE.EXE", tinydriver::exeDriver("TINYEXE"));
  pc.config({"DEVICE=C:\\TINY.SYS", "DEVICE=TINYEXE.EXE", kDriverLine});
  pc.autoexec({"@ECHO OFF", kExtensionLine});
  BootPc::Boot b = pc.boot();
  EXPECT_EQ(b.result, StartResult::ready) << b.screen << b.errors;
  const auto& installed = pc.start_up->chain().installed();
  ASSERT_EQ(installed.size(), 3u) << b.screen;
  const uint16_t tinyParagraphs = tinydriver::kBreak / 16;
  EXPECT_EQ(installed[0].driver->segment(), 0x0A00);
  // The EXE's break segment is a fixed-up word: without the fix-up it would
  // point at paragraph 0, and DOS would drop the driver.
  EXPECT_EQ(installed[1].driver->segment(), 0x0A00 + tinyParagraphs);
  EXPECT_EQ(installed[2].driver->segment(), 0x0A00 + 2 * tinyParagraphs);
  EXPECT_EQ(installed[2].file, "C:\\CDROM\\VEL001.SYS");
}

TEST(StartUp, ADriverThatAsksForAServiceNotThereIsStoppedAndStartUpGoesOn) {
  BootPc pc;
  pc.file("hdd/DOS/HIMEM.SYS", tinydriver::flatDriver("XMSXXXX0", 0x8000, tinydriver::askXms()));
  pc.config({"DEVICE=C:\\DOS\\HIMEM.SYS", kDriverLine});
  pc.autoexec({"@ECHO OFF", kExtensionLine});
  BootPc::Boot b = pc.boot();
  EXPECT_TRUE(b.shows("dos-boot: C:\\DOS\\HIMEM.SYS stopped: it asked for int 2Fh with AX=4300")) << b.screen;
  EXPECT_TRUE(b.shows("; it is not loaded\n")) << b.screen;
  EXPECT_EQ(b.result, StartResult::ready) << b.screen << b.errors;
  ASSERT_EQ(pc.start_up->chain().installed().size(), 1u);
  EXPECT_EQ(pc.start_up->chain().installed()[0].driver->segment(), 0x0A00) << "the stopped driver keeps no memory";
}

TEST(StartUp, ACharacterDeviceThatIsNoCdromDriver) {
  BootPc pc;
  pc.file("hdd/TINY.SYS", tinydriver::flatDriver("TINY"));
  pc.config({"DEVICE=C:\\TINY.SYS", kDriverLine});
  pc.autoexec({"@ECHO OFF", "C:\\CDROM\\MSCDEX.EXE /D:TINY /D:KORVEX"});
  BootPc::Boot b = pc.boot();
  EXPECT_TRUE(b.shows("'TINY' is not a CD-ROM device driver.\n        Drive D: = Driver KORVEX unit 0\n")) << b.screen;
  EXPECT_EQ(b.result, StartResult::failed) << "one of the two named drivers got no letter";
}

struct BadFileCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* why;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class NotADriverFile : public ::testing::TestWithParam<BadFileCase> {};

// Random bytes whose header happens to point into the file: the processor
// runs them and stops at the first thing that is no driver's.
std::vector<uint8_t> randomCode() {
  std::vector<uint8_t> b = tinydriver::randomBytes(4096, 1);
  tinydriver::put16(b, 6, 0x0100);
  tinydriver::put16(b, 8, 0x0200);
  return b;
}

TEST_P(NotADriverFile, IsNamedAndStartUpGoesOn) {
  BootPc pc;
  pc.file("hdd/BAD.SYS", GetParam().bytes);
  pc.config({"DEVICE=C:\\BAD.SYS /Q", kDriverLine});
  pc.autoexec({"@ECHO OFF", kExtensionLine});
  BootPc::Boot b = pc.boot();
  EXPECT_TRUE(b.shows(std::string("dos-boot: C:\\BAD.SYS ") + GetParam().why)) << b.screen;
  EXPECT_TRUE(b.shows("; it is not loaded\n")) << b.screen;
  EXPECT_TRUE(b.shows(kDriveD)) << b.screen;
  EXPECT_EQ(b.result, StartResult::ready) << b.screen << b.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotADriverFile,
    ::testing::Values(BadFileCase{"Empty", {}, "is not a device driver: the file is empty"},
                      BadFileCase{"ShorterThanAHeader", {0x4D, 0x5A, 0x90, 0x00}, "is not a device driver: its EXE header is cut short"},
                      BadFileCase{"TenBytes", std::vector<uint8_t>(10, 0xFF), "is not a device driver: 10 bytes cannot hold"},
                      BadFileCase{"RandomBytes", tinydriver::randomBytes(3000, 5), "is not a device driver: its device header puts"},
                      BadFileCase{"RandomCode", randomCode(), "stopped: "}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

struct CardCase {
  const char* name;
  const char* card;  // TOML
};
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class CardNotWhereTheLineSays : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardNotWhereTheLineSays, TheDriverDropsOutAndTheExtensionProgramFindsNothing) {
  BootPc pc;
  pc.card = GetParam().card;
  pc.config({kDriverLine});
  pc.autoexec({"@ECHO OFF", kExtensionLine});
  BootPc::Boot b = pc.boot();
  EXPECT_TRUE(b.shows("  I/O Port           : 0300\r\n  Drive not ready, aborting installation\r\n")) << b.screen;
  EXPECT_TRUE(pc.start_up->chain().installed().empty()) << "DOS dropped the driver";
  EXPECT_TRUE(b.shows(std::string("MSCDEX.EXE - CD-ROM Extensions\n") + kNotFound)) << b.screen;
  EXPECT_EQ(b.result, StartResult::failed);
  EXPECT_NE(b.errors.find("did not give every CD-ROM driver it names a drive letter"), std::string::npos) << b.errors;
}

INSTANTIATE_TEST_SUITE_P(Cards, CardNotWhereTheLineSays,
                         ::testing::Values(CardCase{"AtAnotherPort", "[card]\nport = 0x340\nmode = \"S\"\n"},
                                           CardCase{"Absent", ""}),
                         [](const ::testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

TEST(StartUp, APcWithoutDriveC) {
  BootPc pc;
  pc.driveC = "";
  BootPc::Boot b = pc.boot();
  EXPECT_EQ(b.result, StartResult::badInput);
  EXPECT_NE(b.errors.find("the PC has no drive C: with a folder"), std::string::npos) << b.errors;
}

TEST(StartUp, AnUnreadableConfigSys) {
  BootPc pc;
  pc.driveC = "[drives.C]\nfolder = \"hdd\"\nfailing_reads = 1\n";
  pc.config({kDriverLine});
  pc.autoexec({"@ECHO OFF", kExtensionLine});
  BootPc::Boot b = pc.boot();
  EXPECT_TRUE(b.shows("dos-boot: C:\\CONFIG.SYS cannot be read")) << b.screen;
  EXPECT_FALSE(b.shows("Device Name")) << b.screen;
  EXPECT_EQ(b.result, StartResult::failed);
}

TEST(StartUp, NoConfigSysAndNoAutoexecBat) {
  BootPc pc;
  BootPc::Boot b = pc.boot();
  EXPECT_EQ(b.result, StartResult::failed);
  EXPECT_EQ(b.screen, "");
  EXPECT_NE(b.errors.find("did not start the CD-ROM extension program MSCDEX.EXE"), std::string::npos) << b.errors;
}

TEST(StartUp, AChoiceNotOnTheMenu) {
  BootPc pc;
  pc.config(kMenu);
  BootPc::Boot b = pc.boot("NETWORK");
  EXPECT_EQ(b.result, StartResult::badInput);
  EXPECT_NE(b.errors.find("no item NETWORK"), std::string::npos) << b.errors;
}

}  // namespace

namespace {

// A card jumpered to a 16-bit DMA channel, and the line that tells the
// driver so: the disc's root comes in by DMA.
TEST(StartUp, TheCardsDmaChannelFromTheDescriptionCarriesTheReads) {
  BootPc pc;
  pc.card = "[card]\nport = 0x300\nmode = \"S\"\ndma = 5\n";
  pc.config({"DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX /P:0300 /X:5 /V"});
  pc.autoexec({"@ECHO OFF", kExtensionLine});
  const std::string image = pc.disc({{"README.TXT", "read by DMA\r\n"}, {"DATA.BIN", std::string(5000, 'x')}});
  BootPc::Boot b = pc.boot("", image);
  EXPECT_EQ(b.result, StartResult::ready) << b.screen << b.errors;
  EXPECT_TRUE(b.shows("DMA")) << "the report names the DMA transfer\n" << b.screen;
  EXPECT_EQ(dirlisting::dirEntries(b.screen), dirlisting::isoinfoRoot(image)) << b.screen;
}

}  // namespace
