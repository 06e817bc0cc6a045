// cdrom-sim as a person or a script uses it: options, commands as arguments
// or on standard input, and clear errors for bad input.
#include <gtest/gtest.h>

#include <string>

#include "cdrom_sim_program.h"

namespace {

using toolstest::cdromSim;
using toolstest::ProgramRun;

std::string afterReport(const std::string& out) {
  size_t at = out.find("\r\n\r\n", 4);
  return at == std::string::npos ? out : out.substr(at + 4);
}

TEST(CdromSim, CommandsAsArgumentsPrintTheirStatusWords) {
  ProgramRun r = cdromSim("request 81 request 0D ioctl-in 07 01 0000");
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(afterReport(r.out), "status=0x8103\nstatus=0x0100\nstatus=0x0100 block=07 01 30 09\n");
}

TEST(CdromSim, CommandsOnStandardInputWithComments) {
  ProgramRun r = cdromSim("", "# a script\nrequest 86\n\nioctl-in 10\n");
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(afterReport(r.out), "status=0x8103\nstatus=0x8103 block=10\n");
}

TEST(CdromSim, ReportShowsTheLineGiven) {
  ProgramRun r = cdromSim("--port 340 --line 'C:\\CDROM\\VEL001.SYS /D:CDX /P:340 /V'", "");
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.out.find("  Device Name        : CDX\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  I/O Port           : 0340"), std::string::npos);
}

TEST(CdromSim, TraceShowsThePortProtocolInEachMode) {
  ProgramRun direct = cdromSim("trace on request 89");
  EXPECT_NE(direct.out.find("out 302 08\nout 300 50\nin 301 "), std::string::npos) << direct.out;
  ProgramRun indexed = cdromSim("--mode P1 --line 'X /P:300' trace on request 89");
  EXPECT_NE(indexed.out.find("out 303 01\nout 300 08\nout 303 00\nout 300 50\n"), std::string::npos)
      << indexed.out;
}

TEST(CdromSim, NoCardMeansTheDriverDoesNotStay) {
  ProgramRun r = cdromSim("--no-card request 0D");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.out.find("Drive not ready, aborting installation"), std::string::npos);
  EXPECT_NE(r.err.find("did not stay resident"), std::string::npos);
}

TEST(CdromSim, FaultsReachTheDrive) {
  ProgramRun r = cdromSim("--fault refuse=50 request 89");
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(afterReport(r.out), "status=0x810C\n");
}

TEST(CdromSim, BadInputIsAClearErrorNeverACrash) {
  struct Case {
    const char* args;
    const char* input;
    const char* says;
  } cases[] = {
      {"frobnicate", "", "unknown command 'frobnicate'"},
      {"request", "", "request takes one command code"},
      {"request 1FF", "", "'1FF' is not a command code"},
      {"ioctl-in 06 0G", "", "pairs of hex digits"},
      {"trace maybe", "", "trace takes on or off"},
      {"--port 301", "", "multiple of 4"},
      {"--mode Q", "", "--mode takes S, P1 or P2"},
      {"--fault melt", "", "unknown fault 'melt'"},
      {"--fault stop-after=x", "", "sector count"},
      {"--disc /nonexistent/disc.iso", "", "/nonexistent/disc.iso"},
      {"--bogus", "", "unknown option '--bogus'"},
      {"", "request 0D\nnonsense here\nrequest 0D\n", "unknown command 'nonsense'"},
  };
  for (const Case& c : cases) {
    ProgramRun r = cdromSim(c.args, c.input);
    EXPECT_EQ(r.exitStatus, 2) << c.args << " / " << c.input;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
