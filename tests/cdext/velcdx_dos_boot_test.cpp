// VELCDX.COM in dos-boot: under --dos, a disc changed at the prompt
// (!swap) is the new disc at the next DIR, as the driver reports the media
// change; and the disc's root as DIR shows it under the real kernel is the
// listing dos-boot's imitation of DOS's start-up prints for the same PC and
// disc. Without DOS_BOOT_FLOPPY every case skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "velcdx_pc.h"

namespace cdexttest {
namespace {

test_support::ProgramRun dosBoot(const std::string& args) {
  return test_support::runProgram(test_support::quoted(std::string(CDROM_BINARY_DIR) + "/tools/dos-boot") + " " + args);
}

// A directory listing's entries, each as its words (name, extension, size
// or <DIR>, date, time) whatever the spacing and the thousands' commas: the
// lines whose last two words are a date and a time.
std::vector<std::string> listingEntries(const std::string& screen) {
  std::vector<std::string> entries;
  std::istringstream lines(screen);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) {
      if (word.find_first_not_of("0123456789,") == std::string::npos) word.erase(std::remove(word.begin(), word.end(), ','), word.end());
      w.push_back(word);
    }
    if (w.size() < 3) continue;
    const std::string& date = w[w.size() - 2];
    const std::string& time = w.back();
    if (date.size() != 8 || date[2] != '-' || date[5] != '-' || time.find(':') == std::string::npos) continue;
    std::string joined;
    for (const std::string& word : w) joined += (joined.empty() ? "" : " ") + word;
    entries.push_back(joined);
  }
  return entries;
}

class VelcdxDosBoot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  }
  std::string pcOption() const { return "--pc " + test_support::quoted(pc.path("pc.toml").string()); }
  VelcdxPc pc;
};

TEST_F(VelcdxDosBoot, ADiscSwappedAtThePromptIsTheNewDiscAtTheNextDir) {
  pc.discFile("FIRST.TXT", "the first disc\r\n");
  const std::string first = pc.writePc("FIRST_DISC");
  const std::string second = pc.path("second.iso").string();
  test_support::writeFile(pc.path("second/SECOND.TXT"), "the second disc\r\n");
  ASSERT_EQ(test_support::runProgram("genisoimage -quiet -V SECOND_DISC -o " + test_support::quoted(second) + " " +
                                     test_support::quoted(pc.path("second").string()))
                .exitStatus,
            0);
  const test_support::ProgramRun r = dosBoot("--dos " + test_support::quoted(bootFloppy()) + " --transcript " + pcOption() +
                                             " --disc " + test_support::quoted(first) + " 'DIR D:\\' " +
                                             test_support::quoted("!swap " + second) + " 'DIR D:\\' 'TYPE D:\\SECOND.TXT'");
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  const size_t swapped = r.out.find("Volume in drive D is SECOND_DISC");
  ASSERT_NE(swapped, std::string::npos) << r.out;
  const std::string before = r.out.substr(0, swapped), after = r.out.substr(swapped);
  EXPECT_TRUE(contains(before, "Volume in drive D is FIRST_DISC") && contains(before, "FIRST    TXT")) << before;
  EXPECT_TRUE(contains(after, "SECOND   TXT") && !contains(after, "FIRST    TXT")) << after;
  EXPECT_TRUE(contains(after, "the second disc")) << after;
}

TEST_F(VelcdxDosBoot, TheRealKernelsListingIsTheImitationsListing) {
  pc.discFile("README.TXT", "read me\r\n");
  pc.discFile("EMPTY.DAT", "");
  pc.discFile("DOCS/GUIDE.TXT", "a guide\r\n");
  pc.discFile("BIGGER.BIN", std::string(123456, 'x'));
  const std::string disc = pc.writePc();
  const test_support::ProgramRun real =
      dosBoot("--dos " + test_support::quoted(bootFloppy()) + " " + pcOption() + " --disc " + test_support::quoted(disc) + " 'DIR D:\\'");
  EXPECT_EQ(real.exitStatus, 0) << real.out << real.err;
  const test_support::ProgramRun imitation = dosBoot(pcOption() + " --disc " + test_support::quoted(disc) + " 'dir D:\\'");
  EXPECT_EQ(imitation.exitStatus, 0) << imitation.out << imitation.err;
  const std::vector<std::string> real_entries = listingEntries(real.out.substr(real.out.find("C:\\>DIR D:\\")));
  const std::vector<std::string> imitated = listingEntries(imitation.out.substr(imitation.out.rfind("dir D:\\")));
  EXPECT_EQ(real_entries.size(), 4u) << real.out;
  EXPECT_EQ(real_entries, imitated) << real.out << "\n" << imitation.out;
}

}  // namespace
}  // namespace cdexttest
