// cdrom-sim writing what it reads to a file: the file appears whole under
// its name, and a read that fails half way leaves what was there before and
// no piece of its own; a device such as /dev/null is written straight away.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "cdrom_sim_program.h"
#include "file_fixture.h"

namespace filetest {
namespace {

class CdromSimOutputTest : public IsoDiscTest {
 protected:
  // The absolute frame of a sector inside BIG.BIN, as isoinfo lists its extent.
  uint32_t frameInsideBigFile(uint32_t sectorsIn) {
    const std::string listing =
        test_support::runProgram("isoinfo -l -i " + test_support::quoted(image_)).out;
    std::smatch m;
    EXPECT_TRUE(std::regex_search(listing, m, std::regex(R"(\[\s*(\d+) \d+\]\s+BIG\.BIN)"))) << listing;
    return 150 + static_cast<uint32_t>(std::stoul(m[1])) + sectorsIn;
  }
  // Names in the scratch folder that are not the test's own.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
      if (e.path().filename().string().find(".partial") != std::string::npos) names.push_back(e.path().string());
    return names;
  }
  std::vector<uint8_t> bigFile() const {
    for (const DiscFile& f : files_)
      if (f.path == "BIG.BIN") return f.bytes;
    return {};
  }
};

TEST_F(CdromSimOutputTest, FailedReadLeavesTheOldFileAndNoPieceOfItsOwn) {
  const std::string out = folder_.writeText("kept.out", "what was there before");
  // Sector 40 of the file comes in the second request of 32.
  const std::string fault = "--fault unreadable=" + std::to_string(frameInsideBigFile(40));
  for (const char* method : {"/X:S", "/X:5"}) {
    const toolstest::ProgramRun r = toolstest::cdromSim("--timing instant --disc " + test_support::quoted(image_) +
                                                        " --line 'C:\\CDROM\\VEL001.SYS " + method + "' " + fault +
                                                        " cat BIG.BIN --out " + test_support::quoted(out));
    EXPECT_EQ(r.exitStatus, 2) << method << "\n" << r.err;
    EXPECT_NE(r.err.find("cat BIG.BIN: READ LONG of sectors"), std::string::npos) << r.err;
    EXPECT_EQ(test_support::readFile(out), "what was there before") << method;
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  }
}

TEST_F(CdromSimOutputTest, CompleteReadReplacesTheFileWhole) {
  const std::string out = folder_.writeText("replaced.out", std::string(300000, 'x'));
  for (const char* timing : {"instant", "real"}) {
    const toolstest::ProgramRun r = toolstest::cdromSim(std::string("--timing ") + timing + " --disc " +
                                                        test_support::quoted(image_) + " cat BIG.BIN --out " +
                                                        test_support::quoted(out));
    EXPECT_EQ(r.exitStatus, 0) << timing << "\n" << r.err;
    EXPECT_EQ(slurp(out), bigFile()) << timing;
  }
  const toolstest::ProgramRun pvd = toolstest::cdromSim("--disc " + test_support::quoted(image_) +
                                                        " read 16 1 raw --out " + test_support::quoted(out));
  EXPECT_EQ(pvd.exitStatus, 0) << pvd.err;
  EXPECT_EQ(std::filesystem::file_size(out), 2352u);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(CdromSimOutputTest, DeviceIsWrittenStraightAway) {
  const toolstest::ProgramRun r =
      toolstest::cdromSim("--disc " + test_support::quoted(image_) + " cat BIG.BIN --out /dev/null");
  EXPECT_EQ(r.exitStatus, 0) << r.err;
}

TEST_F(CdromSimOutputTest, TimingTakesInstantOrReal) {
  const toolstest::ProgramRun r = toolstest::cdromSim("--timing fast --disc " + test_support::quoted(image_));
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err, "cdrom-sim: --timing takes instant or real\n");
}

}  // namespace
}  // namespace filetest
