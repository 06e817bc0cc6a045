// Calls that DOS's own commands never make of VELCDX.COM, made by our
// test programs under the real FreeDOS kernel: the CD-ROM extension's
// absolute sector read and write (int 2Fh 1508h, 1509h; ABSSECT.COM), and
// the redirector's seek from the end of a file (1121h), which the kernel
// asks for a file opened sharing with everyone (SEEKEND.COM). Without
// DOS_BOOT_FLOPPY every case skips.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "velcdx_pc.h"

namespace cdexttest {
namespace {

std::string answerTo(const std::string& screen, const std::string& line) {
  const size_t at = screen.find("C:\\>" + line + "\r\n");
  if (at == std::string::npos) return "(not typed)";
  const size_t from = at + 4 + line.size() + 2;
  return screen.substr(from, screen.find("\r\n", from) - from);
}

class VelcdxDirectCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  }
  VelcdxPc pc;
};

struct SectorCase {
  const char* name;
  const char* before;  // typed first ("" for nothing)
  const char* line;
  const char* answer;
};
void PrintTo(const SectorCase& c, std::ostream* os) { *os << c.name; }

class VelcdxSectors : public VelcdxDirectCalls, public ::testing::WithParamInterface<SectorCase> {};

// genisoimage's disc: the primary volume descriptor at sector 16, the set's
// terminator at 17.
TEST_P(VelcdxSectors, AnswerAsAReadOnlyDrive) {
  const SectorCase& c = GetParam();
  pc.addTestProgram("ABSSECT.COM");
  pc.discFile("README.TXT", "read me\r\n");
  std::vector<std::string> lines;
  if (*c.before) lines.push_back(c.before);
  lines.push_back(c.line);
  const std::string screen = pc.boot(lines);
  EXPECT_EQ(answerTo(screen, c.line), c.answer) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Sectors, VelcdxSectors,
    ::testing::Values(SectorCase{"ReadOne", "", "ABSSECT R D 16 1", "01 43 44 30 30 31 01 "},
                      SectorCase{"ReadTwo", "", "ABSSECT R D 16 2", "01 43 44 30 30 31 01 | FF 43 44 30 30 31 01 "},
                      SectorCase{"ReadPastTheDisc", "", "ABSSECT R D 60000 1", "error 0015"},
                      SectorCase{"ReadOtherDrive", "", "ABSSECT R C 0 1", "error 000F"},
                      SectorCase{"WriteIsWriteProtected", "", "ABSSECT W D 16 1", "error 0013"},
                      SectorCase{"WriteOtherDrive", "", "ABSSECT W C 0 1", "error 000F"},
                      SectorCase{"ReadAfterAWrite", "ABSSECT W D 16 1", "ABSSECT R D 16 1", "01 43 44 30 30 31 01 "}),
    [](const auto& info) { return std::string(info.param.name); });

struct SeekCase {
  const char* name;
  uint32_t fileBytes;
  uint16_t back;  // bytes before the end
};
void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

class VelcdxSeekFromEnd : public VelcdxDirectCalls, public ::testing::WithParamInterface<SeekCase> {};

// The position DOS answers, and the four bytes read there, as the same file
// on C: (DOS's own seek, no redirector) answers.
TEST_P(VelcdxSeekFromEnd, AnswersAsDosDoesForItsOwnFiles) {
  const SeekCase& c = GetParam();
  pc.addTestProgram("SEEKEND.COM");
  std::string bytes;
  for (uint32_t i = 0; i < c.fileBytes; ++i) bytes += static_cast<char>('A' + i % 26);
  pc.discFile("FILE.BIN", bytes);
  test_support::writeFile(pc.path("hdd/FILE.BIN"), bytes);
  const std::string back = std::to_string(c.back);
  const std::string screen = pc.boot({"SEEKEND D:\\FILE.BIN " + back, "SEEKEND C:\\FILE.BIN " + back});
  const uint32_t position = c.fileBytes - c.back;
  const uint32_t count = position < c.fileBytes ? std::min<uint32_t>(4, c.fileBytes - position) : 0;
  char expected[64];
  std::snprintf(expected, sizeof expected, "at %08X read %u:", position, count);
  std::string answer = expected;
  for (uint32_t i = 0; i < count; ++i) {
    std::snprintf(expected, sizeof expected, " %02X", static_cast<unsigned>(bytes[position + i]));
    answer += expected;
  }
  EXPECT_EQ(answerTo(screen, "SEEKEND D:\\FILE.BIN " + back), answer) << screen;
  EXPECT_EQ(answerTo(screen, "SEEKEND C:\\FILE.BIN " + back), answer) << screen;
}

INSTANTIATE_TEST_SUITE_P(Seeks, VelcdxSeekFromEnd,
                         ::testing::Values(SeekCase{"EmptyAtItsEnd", 0, 0}, SeekCase{"EmptyOneBefore", 0, 1},
                                           SeekCase{"OneByteAtItsStart", 1, 1}, SeekCase{"OneByteAtItsEnd", 1, 0},
                                           SeekCase{"SectorLastTwo", 2048, 2}, SeekCase{"SectorAtItsEnd", 2048, 0},
                                           SeekCase{"SectorAndOneLastByte", 2049, 1}, SeekCase{"SectorAndOneLastSector", 2049, 2048},
                                           SeekCase{"SectorAndOneAtItsStart", 2049, 2049}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdexttest
