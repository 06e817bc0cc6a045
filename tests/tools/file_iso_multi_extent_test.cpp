// Files recorded in several extents (ISO 9660 level 3): ls lists each once
// with its whole size, cat reads its extents in order, and a record set cut
// short is a clear error, not a wrong file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_run.h"
#include "sim/disc/disc_image.h"
#include "tests/support/iso9660_builder.h"
#include "tests/support/scratch_folder.h"
#include "tools/common/session.h"

namespace {

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return b;
}

class MultiExtentDisc : public ::testing::Test {
 protected:
  void start(const std::vector<isotest::IsoFileSpec>& files) { startWith(isotest::buildIsoImage(files)); }
  void startWith(const std::vector<uint8_t>& image) {
    const std::string path = scratch_.file("disc.iso");
    test_support::writeFile(path, std::string(image.begin(), image.end()));
    tools::SessionOptions options;
    options.machine.timingInstant = true;
    support::Result<sim::OpenedDisc> disc = sim::openDiscImage(path);
    ASSERT_TRUE(disc.ok()) << disc.error();
    options.machine.disc = std::move(disc->disc);
    session_ = std::make_unique<tools::Session>(options);
    (void)session_->start();
    ASSERT_TRUE(session_->driverStayed());
  }
  toolstest::CommandRun run(const tools::Words& words) { return toolstest::runCommandIn(*session_, words); }

  test_support::ScratchFolder scratch_{"multi-extent"};
  std::unique_ptr<tools::Session> session_;
};

TEST_F(MultiExtentDisc, ListedOnceWithItsWholeSizeAndReadInOrder) {
  const std::vector<uint8_t> split = pattern(3 * 2048 + 2 * 2048 + 100, 1);
  start({{"FIRST.TXT", pattern(10, 9), {}}, {"SPLIT.BIN", split, {3 * 2048, 2 * 2048, 100}}, {"LAST.TXT", pattern(5, 3), {}}});

  toolstest::CommandRun ls = run({"ls", "/"});
  ASSERT_TRUE(ls.ok) << ls.error;
  EXPECT_EQ(ls.out,
            "        10  1993-04-01 12:30:00  FIRST.TXT\n"
            "     10340  1993-04-01 12:30:00  SPLIT.BIN\n"
            "         5  1993-04-01 12:30:00  LAST.TXT\n");

  toolstest::CommandRun cat = run({"cat", "/SPLIT.BIN"});
  ASSERT_TRUE(cat.ok) << cat.error;
  EXPECT_TRUE(cat.out == std::string(split.begin(), split.end())) << "the extents joined in their order";
}

// Extents that are not a whole number of sectors each take only their own
// bytes: what the sector holds after them is not part of the file.
TEST_F(MultiExtentDisc, AnExtentEndingInsideASectorContributesOnlyItsBytes) {
  const std::vector<uint8_t> split = pattern(700 + 1500, 4);
  start({{"ODD.BIN", split, {700, 1500}}});
  toolstest::CommandRun cat = run({"cat", "ODD.BIN"});
  ASSERT_TRUE(cat.ok) << cat.error;
  EXPECT_TRUE(cat.out == std::string(split.begin(), split.end()));
}

TEST_F(MultiExtentDisc, RecordsEndingWithoutTheLastExtentAreRefused) {
  std::vector<uint8_t> image = isotest::buildIsoImage({{"CUT.BIN", pattern(4096, 2), {2048, 2048}}});
  // The second record says "more follow" too, and nothing does.
  uint8_t* root = image.data() + 18 * isotest::kSectorBytes;
  size_t at = 0;
  for (int k = 0; k < 3; ++k) at += root[at];
  root[at + 25] |= 0x80;
  startWith(image);

  toolstest::CommandRun ls = run({"ls"});
  EXPECT_FALSE(ls.ok);
  EXPECT_EQ(ls.error, "ls /: in directory /: the extents of CUT.BIN end without their last one");
}

}  // namespace
