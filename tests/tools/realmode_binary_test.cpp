// cdrom-sim --binary: the built VEL001.SYS run on the emulated processor
// answers a script exactly as the host build of the driver does.
#include <gtest/gtest.h>

#include <string>

#include "cdrom_sim_program.h"

namespace {

using toolstest::cdromSim;
using toolstest::ProgramRun;

const std::string kDriverFile = std::string(CDROM_BINARY_DIR) + "/driver/VEL001.SYS";

TEST(CdromSimBinary, TheFileAnswersAsTheHostBuild) {
  const std::string options = "--line 'C:\\CDROM\\VEL001.SYS /D:KORVEX1 /V'";
  const std::string script =
      "request 0D\n"
      "ioctl-in 06 00000000\n"
      "ioctl-in 07 01 0000\n"
      "request 81\n"
      "trace on\n"
      "request 89\n"
      "request 00\n";
  ProgramRun host = cdromSim(options, script);
  ProgramRun file = cdromSim("--binary " + kDriverFile + " " + options, script);
  EXPECT_EQ(host.exitStatus, 0) << host.err;
  EXPECT_EQ(file.exitStatus, 0) << file.err;
  EXPECT_EQ(file.err.find("VEL001.SYS:"), std::string::npos) << "a call into the file failed: " << file.err;
  EXPECT_EQ(file.out, host.out);
  EXPECT_NE(file.out.find("  Device Name        : KORVEX1"), std::string::npos) << file.out;
}

TEST(CdromSimBinary, AFileThatCannotBeReadIsABadOption) {
  ProgramRun r = cdromSim("--binary /nonexistent/VEL001.SYS", "");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("cannot open /nonexistent/VEL001.SYS"), std::string::npos) << r.err;
  ProgramRun none = cdromSim("--binary", "");
  EXPECT_EQ(none.exitStatus, 2);
  EXPECT_NE(none.err.find("--binary needs a driver file"), std::string::npos) << none.err;
}

}  // namespace
