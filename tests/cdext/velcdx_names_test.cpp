// How VELCDX.COM shows ISO 9660 names and files to DOS, under the real
// FreeDOS kernel: long names cut to 8.3 with "~N" for the ones that would
// collide, the rest as they are; a file recorded in several extents as one
// file, read whole. Without DOS_BOOT_FLOPPY every case skips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/iso9660_builder.h"
#include "velcdx_pc.h"

namespace cdexttest {
namespace {

class VelcdxNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  }
  VelcdxPc pc;
};

struct NameCase {
  const char* iso;  // as the disc records it (genisoimage -l)
  const char* dos;  // as DIR lists it
};

TEST_F(VelcdxNames, LongNamesAreCutAndCollisionsNumberedInDirectoryOrder) {
  const std::vector<NameCase> names = {
      {"LONGFILE.TXT", "LONGFILE TXT"},          {"LONGFILENAME1.TXT", "LONGFI~1 TXT"}, {"LONGFILENAME2.TXT", "LONGFI~2 TXT"},
      {"LONGFILENAME3.TXT", "LONGFI~3 TXT"},     {"DATA.TEXT", "DATA     TEX"},     {"REPORTFORTHEYEAR", "REPORTFO    "},
      {"SHORT.TXT", "SHORT    TXT"},
  };
  for (const NameCase& n : names) pc.discFile(n.iso, std::string("this is ") + n.iso + "\r\n");
  pc.isoOptions = "-l";
  const std::string screen = pc.boot({"DIR D:\\", "TYPE D:\\LONGFI~2.TXT", "TYPE D:\\DATA.TEX", "TYPE D:\\LONGFILE.TXT"});
  std::vector<std::string> on_disc;
  for (const IsoFile& f : isoinfoFiles(pc.discImage())) on_disc.push_back(f.path.substr(1));
  for (const NameCase& n : names) {
    EXPECT_NE(std::find(on_disc.begin(), on_disc.end(), n.iso), on_disc.end()) << n.iso << " is not on the disc as named";
    EXPECT_TRUE(contains(screen, std::string("\n") + n.dos + "  ")) << n.dos << "\n" << screen;
  }
  EXPECT_TRUE(contains(screen, "TYPE D:\\LONGFI~2.TXT\r\nthis is LONGFILENAME2.TXT")) << screen;
  EXPECT_TRUE(contains(screen, "TYPE D:\\DATA.TEX\r\nthis is DATA.TEXT")) << screen;
  EXPECT_TRUE(contains(screen, "TYPE D:\\LONGFILE.TXT\r\nthis is LONGFILE.TXT")) << screen;
}

TEST_F(VelcdxNames, FileInSeveralExtentsIsOneFileReadWhole) {
  std::vector<uint8_t> bytes(2 * 4096 + 1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 2048);
  pc.image = isotest::buildIsoImage({{"SPLIT.BIN", bytes, {4096, 4096, 1000}}, {"AFTER.TXT", {'a', 'f', 't'}, {}}}, "EXTENTS");
  const std::string screen = pc.boot({"DIR D:\\", "COPY D:\\SPLIT.BIN C:\\"});
  EXPECT_TRUE(contains(screen, "SPLIT    BIN         9,192  ")) << screen;
  EXPECT_TRUE(contains(screen, "AFTER    TXT             3  ")) << screen;
  EXPECT_TRUE(contains(screen, "2 file(s)")) << screen;
  EXPECT_EQ(test_support::readFile(pc.path("hdd/SPLIT.BIN")), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace cdexttest
