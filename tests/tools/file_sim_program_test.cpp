// cdrom-sim run as a program on a genisoimage disc: the transfer method
// chosen by /X: in the --line text, with the card jumpered to match unless
// --card-dma says otherwise.
#include <gtest/gtest.h>

#include "cdrom_sim_program.h"
#include "file_fixture.h"

namespace filetest {
namespace {

TEST_F(IsoDiscTest, TransferMethodFollowsTheDriverLine) {
  struct Case {
    const char* line;
    const char* extra;
    int exitCode;
  };
  const Case cases[] = {
      {"C:\\CDROM\\VEL001.SYS", "", 0},
      {"C:\\CDROM\\VEL001.SYS /X:1", "", 0},
      {"C:\\CDROM\\VEL001.SYS /X:7", "", 0},
      {"C:\\CDROM\\VEL001.SYS /x:2 /X:5", "", 0},
      // A value the driver does not take sends it to its default channel.
      {"C:\\CDROM\\VEL001.SYS /X:5 /X:Z", "", 0},
      // Text the device name swallows is no switch.
      {"C:\\CDROM\\VEL001.SYS /X:1 /D:CD/X:5", "", 0},
      // A card jumpered elsewhere than the driver programs: no data arrives.
      {"C:\\CDROM\\VEL001.SYS /X:1", "--card-dma 3", 2},
  };
  std::vector<uint8_t> big;
  for (const DiscFile& f : files_)
    if (f.path == "BIG.BIN") big = f.bytes;
  for (const Case& c : cases) {
    std::string out = scratch("big.out");
    std::remove(out.c_str());
    std::string args = std::string("--disc '") + image_ + "' --line '" + c.line + "' " + c.extra + " cat BIG.BIN --out '" + out + "'";
    const toolstest::ProgramRun r = toolstest::cdromSim(args);
    EXPECT_EQ(r.exitStatus, c.exitCode) << c.line << " " << c.extra << "\n" << r.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(slurp(out), big) << c.line;
    }
  }
}

}  // namespace
}  // namespace filetest
