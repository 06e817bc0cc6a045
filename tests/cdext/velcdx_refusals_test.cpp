// VELCDX.COM's refusals under the real FreeDOS kernel, each a line of its
// own with nothing left resident (DOS's largest free block the same before
// and after), and what stays resident when it loads; the CD-ROM
// extension's interface as CDINFO.COM uses it. Without DOS_BOOT_FLOPPY
// every case skips.
#include <gtest/gtest.h>

#include <regex>
#include <ostream>
#include <string>
#include <vector>

#include "velcdx_pc.h"

namespace cdexttest {
namespace {

// The free blocks FREEMEM printed, in order.
std::vector<unsigned> freeBlocks(const std::string& screen) {
  std::vector<unsigned> blocks;
  const std::regex line("C:\\\\>FREEMEM\r\n([0-9A-F]{4})");
  for (std::sregex_iterator it(screen.begin(), screen.end(), line), end; it != end; ++it)
    blocks.push_back(static_cast<unsigned>(std::stoul((*it)[1].str(), nullptr, 16)));
  return blocks;
}

class VelcdxRefusals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    // DOS's largest free block, and a stand-in for another CD-ROM extension.
    pc.addTestProgram("FREEMEM.COM");
    pc.addTestProgram("OTHERCDX.COM");
    pc.addTestProgram("DOSVER.COM");
    pc.extensionLine = "REM no extension program at start-up";
    pc.discFile("README.TXT", "read me\r\n");
  }
  VelcdxPc pc;
};

struct RefusalCase {
  const char* name;
  const char* lastDrive;
  const char* before;  // typed first ("" for nothing)
  const char* switches;
  const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class VelcdxRefusal : public VelcdxRefusals, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(VelcdxRefusal, SaysWhyAndKeepsNothing) {
  const RefusalCase& c = GetParam();
  pc.lastDrive = c.lastDrive;
  std::vector<std::string> lines;
  if (*c.before) lines.push_back(c.before);
  for (const char* l : {"FREEMEM", "", "FREEMEM", "DIR D:\\"}) lines.push_back(*l ? l : std::string("C:\\CDROM\\VELCDX.COM ") + c.switches);
  const std::string screen = pc.boot(lines);
  EXPECT_TRUE(contains(screen, std::string("\r\nVELCDX: ") + c.message + "\r\n")) << screen;
  const std::vector<unsigned> blocks = freeBlocks(screen);
  ASSERT_EQ(blocks.size(), 2u) << screen;
  EXPECT_EQ(blocks[0], blocks[1]) << screen;
  EXPECT_FALSE(contains(screen, "README   TXT")) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, VelcdxRefusal,
    ::testing::Values(RefusalCase{"NoSuchDriver", "Z", "", "/D:NOSUCH", "no CD-ROM driver answers the name 'NOSUCH'"},
                      RefusalCase{"NotACdromDriver", "Z", "", "/D:CON", "no CD-ROM driver answers the name 'CON'"},
                      RefusalCase{"UnknownSwitch", "Z", "", "/D:VELCD001 /Q", "usage: VELCDX /D:NAME [/D:NAME ...] [/L:X] [/M:N] [/V]"},
                      RefusalCase{"NoDriverNamed", "Z", "", "/L:D", "no driver named: give /D:NAME"},
                      RefusalCase{"NoFreeLetter", "Y", "", "/D:VELCD001 /L:Z", "no free drive letter within LASTDRIVE"},
                      RefusalCase{"LoadedTwice", "Z", "C:\\CDROM\\VELCDX.COM /D:VELCD001 /L:E", "/D:VELCD001",
                                  "already loaded"},
                      RefusalCase{"AnotherExtension", "Z", "OTHERCDX", "/D:VELCD001", "another CD-ROM extension program is loaded"}),
    [](const auto& info) { return std::string(info.param.name); });

// The DOS version the real kernel reports to VELCDX.COM alone, set with
// DOSVER.COM (the shell keeps its own): below 3.10 the program refuses and
// keeps nothing, at 3.10 it loads.
struct VersionCase {
  const char* name;
  const char* version;
  bool loads;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VelcdxDosVersion : public VelcdxRefusals, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VelcdxDosVersion, RefusedBelowThreeTen) {
  const VersionCase& c = GetParam();
  const std::string screen = pc.boot(
      {"FREEMEM", std::string("DOSVER ") + c.version, "C:\\CDROM\\VELCDX.COM /D:VELCD001", "DOSVER", "FREEMEM", "DIR D:\\"});
  EXPECT_EQ(contains(screen, "\r\nVELCDX: DOS 3.1 or later is needed\r\n"), !c.loads) << screen;
  EXPECT_EQ(contains(screen, "Drive D: = Driver VELCD001 unit 0"), c.loads) << screen;
  const std::vector<unsigned> blocks = freeBlocks(screen);
  ASSERT_EQ(blocks.size(), 2u) << screen;
  EXPECT_EQ(blocks[0] == blocks[1], !c.loads) << screen;
  EXPECT_EQ(contains(screen, "README   TXT"), c.loads) << screen;
}

INSTANTIATE_TEST_SUITE_P(Versions, VelcdxDosVersion,
                         ::testing::Values(VersionCase{"DosThree", "3.0", false}, VersionCase{"DosThreeOhNine", "3.9", false},
                                           VersionCase{"DosThreeTen", "3.10", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Loaded, the program keeps its resident part only: DOS's free memory
// shrinks by what /V says, give or take the block's header; CDINFO.COM
// then reaches the driver through it (1500h, 1501h, 150Dh, 1510h) and
// reads the same.
TEST_F(VelcdxRefusals, LoadedItKeepsWhatItSaysAndServesTheExtensionInterface) {
  fs::copy_file(fs::path(CDROM_BINARY_DIR) / "cdinfo/CDINFO.COM", pc.path("hdd/CDINFO.COM"));
  const std::string screen =
      pc.boot({"CDINFO /D:VELCD001", "FREEMEM", "C:\\CDROM\\VELCDX.COM /D:VELCD001 /L:D /V", "FREEMEM", "CDINFO /D:VELCD001", "DIR D:\\"});
  const std::vector<unsigned> blocks = freeBlocks(screen);
  ASSERT_EQ(blocks.size(), 2u) << screen;
  std::smatch said;
  ASSERT_TRUE(std::regex_search(screen, said, std::regex("VELCDX: \\d+ sector buffers, (\\d+) bytes resident"))) << screen;
  const unsigned resident = static_cast<unsigned>(std::stoul(said[1].str()));
  EXPECT_EQ((blocks[0] - blocks[1]) * 16, (resident + 15) / 16 * 16 + 16) << screen;  // and the memory block's header
  EXPECT_TRUE(contains(screen, "README   TXT")) << screen;
  const size_t first = screen.find("C:\\>CDINFO"), second = screen.find("C:\\>CDINFO", first + 1);
  ASSERT_NE(second, std::string::npos) << screen;
  const std::string before = screen.substr(first, screen.find("C:\\>", first + 1) - first);
  std::string after = screen.substr(second, screen.find("C:\\>", second + 1) - second);
  const std::string through = "Drive:   D: (requests through the CD-ROM extension)\r\n";
  ASSERT_TRUE(contains(after, through)) << after;
  after.erase(after.find(through), through.size());
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace cdexttest
