// VELCDX.COM's refusals under the real FreeDOS kernel, each a line of its
// own with nothing left resident (DOS's largest free block the same before
// and after), and what stays resident when it loads; the CD-ROM
// extension's interface as CDINFO.COM uses it. Without DOS_BOOT_FLOPPY
// every case skips.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "velcdx_pc.h"

namespace cdexttest {
namespace {

// FREEMEM.COM prints DOS's largest free block in paragraphs, four hex
// digits, after giving back all but its first 512 bytes:
//   mov sp,200h / mov ah,4Ah / mov bx,20h / int 21h / mov ah,48h / mov bx,0FFFFh / int 21h
//   mov cx,4 / next: rol bx,4 / mov dl,bl / and dl,0Fh / add dl,'0' / cmp dl,'9' / jbe put
//   add dl,7 / put: mov ah,2 / int 21h / loop next / mov ax,4C00h / int 21h
constexpr char kFreeMem[] =
    "\xbc\x00\x02\xb4\x4a\xbb\x20\x00\xcd\x21\xb4\x48\xbb\xff\xff\xcd\x21\xb9\x04\x00\xc1\xc3\x04\x88\xda\x80\xe2\x0f"
    "\x80\xc2\x30\x80\xfa\x39\x76\x03\x80\xc2\x07\xb4\x02\xcd\x21\xe2\xe7\xb8\x00\x4c\xcd\x21";
// OTHERCDX.COM stays resident answering int 2Fh 1500h with one drive, as
// another CD-ROM extension program would:
//   jmp install / old: dd 0 / handler: cmp ax,1500h / jne chain / mov bx,1 / mov cx,3 / iret
//   chain: jmp far [cs:old] / install: mov ax,352Fh / int 21h / mov [old],bx / mov [old+2],es
//   mov ax,252Fh / mov dx,handler / int 21h / mov dx,20h / mov ax,3100h / int 21h
constexpr char kOtherExtension[] =
    "\xeb\x15\x00\x00\x00\x00\x3d\x00\x15\x75\x07\xbb\x01\x00\xb9\x03\x00\xcf\x2e\xff\x2e\x02\x01\xb8\x2f\x35\xcd\x21"
    "\x89\x1e\x02\x01\x8c\x06\x04\x01\xb8\x2f\x25\xba\x06\x01\xcd\x21\xba\x20\x00\xb8\x00\x31\xcd\x21";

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
    test_support::writeFile(pc.path("hdd/FREEMEM.COM"), std::string(kFreeMem, sizeof kFreeMem - 1));
    test_support::writeFile(pc.path("hdd/OTHERCDX.COM"), std::string(kOtherExtension, sizeof kOtherExtension - 1));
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
