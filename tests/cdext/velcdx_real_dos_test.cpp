// VELCDX.COM under the real FreeDOS kernel: the disc is drive D:, and what
// DOS's own commands show of it (DIR with its switches and wildcards, TYPE,
// COPY to C:) is what isoinfo reads from the same image; writes are
// refused. Without DOS_BOOT_FLOPPY every case skips.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "velcdx_pc.h"

namespace cdexttest {
namespace {

// Fills a disc through pc.discFile, boots DOS on the PC that holds it with a list of commands, and
// checks the text or files they leave. A test sets up pc completely before boot, because the
// returned string is that one session's screen, with prompts, typed commands and answers in order.
// The two helpers turn a path on the disc into the column form DIR prints: README.TXT becomes
// README padded to eight characters, a space, then TXT. The copy test runs on the same fixture
// once per transfer case and reads the results from the hdd folder, which is drive C:.
std::string dosListingName(const std::string& name) {
  const size_t dot = name.find('.');
  std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  base.resize(8, ' ');
  return base + " " + ext;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
std::string leafOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class VelcdxRealDos : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  }
  VelcdxPc pc;
};

TEST_F(VelcdxRealDos, DirAndTypeShowTheDiscAsIsoinfoReadsIt) {
  pc.discFile("README.TXT", "read me\r\n");
  pc.discFile("F10.TXT", "ten\r\n");
  pc.discFile("F20.DOC", "twenty\r\n");
  pc.discFile("G30.TXT", "thirty\r\n");
  pc.isoOptions = "-D";  // deeper than ISO 9660's eight levels
  pc.discFile("A/B/C/D/E/F/G/H/DEEP.TXT", "eight folders down\r\n");
  const std::string screen = pc.boot({"DIR D:\\", "DIR D:\\*.TXT", "DIR D:\\F?0*.*", "DIR /W D:\\",
                                      "TYPE D:\\A\\B\\C\\D\\E\\F\\G\\H\\DEEP.TXT", "DIR /S D:\\A"},
                                     "VELCDX_TEST");
  EXPECT_TRUE(contains(screen, "Drive D: = Driver VELCD001 unit 0")) << screen;
  EXPECT_TRUE(contains(screen, "Volume in drive D is VELCDX_TEST")) << screen;
  for (const IsoFile& f : isoinfoFiles(pc.discImage())) {
    // The search starts at 1 to pass the leading slash, so /README.TXT stays and /A/B/... is left
    // out.
    if (f.path.find('/', 1) != std::string::npos) continue;  // the root's files
    // The size is right-aligned in 14 columns: README.TXT has 9 bytes, so 13 spaces and a 9. The
    // newline in front ties the name to the start of a line, and the two spaces behind end the
    // number.
    EXPECT_TRUE(contains(screen, "\n" + dosListingName(leafOf(f.path)) + std::string(14 - std::to_string(f.bytes).size(), ' ') +
                                     std::to_string(f.bytes) + "  "))
        << f.path << "\n" << screen;
  }
  // The prompt with the echoed command marks where that command's output begins.
  const size_t txt = screen.find("C:\\>DIR D:\\*.TXT"), wild = screen.find("C:\\>DIR D:\\F?0*.*"), wide = screen.find("C:\\>DIR /W");
  ASSERT_NE(txt, std::string::npos);
  ASSERT_NE(wild, std::string::npos);
  // The first DIR lists all the root's files, so the checks for absent names must look at one
  // command's slice of the screen.
  const std::string txt_part = screen.substr(txt, wild - txt), wild_part = screen.substr(wild, wide - wild);
  EXPECT_TRUE(contains(txt_part, "G30      TXT") && contains(txt_part, "README   TXT") && !contains(txt_part, "F20")) << txt_part;
  EXPECT_TRUE(contains(wild_part, "F10      TXT") && contains(wild_part, "F20      DOC") && !contains(wild_part, "G30"))
      << wild_part;
  EXPECT_TRUE(contains(screen, "[A]")) << screen;  // DIR /W shows directories in brackets
  EXPECT_TRUE(contains(screen, "eight folders down")) << screen;
  EXPECT_TRUE(contains(screen, "Directory of D:\\A\\B\\C\\D\\E\\F\\G\\H")) << screen;
}

TEST_F(VelcdxRealDos, WritesAndDeletesAreDenied) {
  pc.discFile("README.TXT", "read me\r\n");
  // TYPE comes after DEL, so the file's text on the screen shows that it outlived the attempt.
  const std::string screen = pc.boot({"ECHO x > D:\\NEW.TXT", "DEL D:\\README.TXT", "MD D:\\NEWDIR", "TYPE D:\\README.TXT"});
  EXPECT_TRUE(contains(screen, "Can not redirect output to file 'D:\\NEW.TXT'")) << screen;
  EXPECT_TRUE(contains(screen, "D:\\README.TXT: Permission denied")) << screen;
  EXPECT_TRUE(contains(screen, "read me")) << screen;
}

struct TransferCase {
  const char* name;
  const char* driverSwitch;
  int dma;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in TransferCase's namespace;
// without it a failure prints the struct's raw bytes.
void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from VelcdxRealDos.
class VelcdxCopy : public VelcdxRealDos, public ::testing::WithParamInterface<TransferCase> {};

// A large file, many small ones and the sizes around a sector, copied to
// C: and compared with the disc's own bytes.
TEST_P(VelcdxCopy, CopiesToCAreTheDiscsBytes) {
  std::string big(20u << 20, '\0');
  uint32_t x = 12345;
  for (char& c : big) {
    // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same bytes on each run.
    // The top byte is taken because the low bits of such a generator repeat quickly; the first
    // byte is D3h.
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  pc.discFile("BIG.BIN", big);
  const int small_files = 300;
  for (int i = 1; i <= small_files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "MANY/F%03d.TXT", i);
    pc.discFile(name, "small file " + std::to_string(i) + "\r\n");
  }
  const std::vector<size_t> sizes = {0, 1, 2047, 2048, 2049};
  // Starting at byte 7 makes these contents differ from the beginning of BIG.BIN.
  for (size_t n : sizes) pc.discFile("S" + std::to_string(n) + ".BIN", big.substr(7, n));
  pc.driverSwitches = std::string("/D:VELCD001 ") + GetParam().driverSwitch;
  pc.dma = GetParam().dma;
  // MD has to run before the wildcard COPY, which needs C:\MANY to be a folder.
  std::vector<std::string> lines = {"COPY D:\\BIG.BIN C:\\", "MD C:\\MANY", "COPY D:\\MANY\\*.* C:\\MANY"};
  for (size_t n : sizes) lines.push_back("COPY D:\\S" + std::to_string(n) + ".BIN C:\\");
  const std::string screen = pc.boot(lines);
  // Compared with == inside EXPECT_TRUE, so a mismatch doesn't print two 20 MB strings.
  EXPECT_TRUE(test_support::readFile(pc.path("hdd/BIG.BIN")) == big) << screen;
  for (int i = 1; i <= small_files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", i);
    EXPECT_EQ(test_support::readFile(pc.path("hdd/MANY/" + std::string(name))), "small file " + std::to_string(i) + "\r\n") << name;
  }
  for (size_t n : sizes) {
    const std::string name = "S" + std::to_string(n) + ".BIN";
    EXPECT_EQ(test_support::readFile(pc.path("hdd/" + name)), isoinfoExtract(pc.discImage(), "/" + name)) << name << screen;
    // Two empty strings would also compare equal above; the length rules that out for the four
    // files that aren't empty.
    EXPECT_EQ(test_support::readFile(pc.path("hdd/" + name)).size(), n);
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, VelcdxCopy,
                         ::testing::Values(TransferCase{"ProgrammedIo", "/X:S", 3}, TransferCase{"DmaChannel1", "/X:1", 1},
                                           TransferCase{"DmaChannel5", "/X:5", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdexttest
