// AUTOEXEC.BAT as COMMAND.COM runs it at start-up: what it shows, and which
// lines start a program, with what arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dos_boot/autoexec_bat.h"

namespace {

using dosboot::BatchStep;
using dosboot::runBatch;

// "show TEXT" or "run PROGRAM|ARGUMENTS" per step.
std::string steps(const std::string& text, dosboot::Environment env = {}) {
  std::string out;
  for (const BatchStep& s : runBatch(text, env))
    out += s.kind == BatchStep::Kind::show ? "show " + s.text + "\n" : "run " + s.program + "|" + s.arguments + "\n";
  return out;
}

TEST(AutoexecBat, EchoedLinesShowThePromptUntilEchoIsOff) {
  EXPECT_EQ(steps("PROMPT $P$G\r\n@SET X=1\r\nECHO OFF\r\nPATH C:\\DOS\r\nECHO Ready.\r\nECHO.\r\nECHO\r\n"),
            "show C:\\>PROMPT $P$G\nshow C:\\>ECHO OFF\nshow Ready.\nshow \nshow ECHO is off\n");
}

TEST(AutoexecBat, ProgramsStartWithTheirArgumentsBuiltInCommandsDoNot) {
  EXPECT_EQ(steps("@ECHO OFF\r\nC:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D /V\r\nCLS\r\nVER\r\nA:\r\nSMARTDRV\r\n"
                  "C:\\X.EXE/Q\r\n"),
            "run C:\\CDROM\\MSCDEX.EXE| /D:KORVEX /L:D /V\nrun SMARTDRV|\nrun C:\\X.EXE|/Q\n");
}

TEST(AutoexecBat, LoadHighAndItsSwitchesComeBeforeTheProgram) {
  EXPECT_EQ(steps("@ECHO OFF\nLH C:\\CDROM\\MSCDEX.EXE /D:A\nloadhigh /L:1,16000 /S C:\\M.EXE /L:E\n"),
            "run C:\\CDROM\\MSCDEX.EXE| /D:A\nrun C:\\M.EXE| /L:E\n");
}

TEST(AutoexecBat, AnEchoedOrRemarkedProgramLineStartsNothing) {
  EXPECT_EQ(steps("@ECHO OFF\nECHO C:\\CDROM\\MSCDEX.EXE /D:A\nREM C:\\CDROM\\MSCDEX.EXE /D:A\n:: MSCDEX.EXE\n"),
            "show C:\\CDROM\\MSCDEX.EXE /D:A\n");
}

TEST(AutoexecBat, GotoTheChosenConfigurationsLabel) {
  const std::string text =
      "@ECHO OFF\r\nGOTO %CONFIG%\r\n:CDROM\r\nC:\\CDROM\\MSCDEX.EXE /D:KORVEX\r\nGOTO END\r\n"
      ":PLAIN\r\nECHO No CD-ROM\r\n:END\r\nECHO Done %config%\r\n";
  EXPECT_EQ(steps(text, {{"CONFIG", "CDROM"}}), "run C:\\CDROM\\MSCDEX.EXE| /D:KORVEX\nshow Done CDROM\n");
  EXPECT_EQ(steps(text, {{"CONFIG", "PLAIN"}}), "show No CD-ROM\nshow Done PLAIN\n");
  EXPECT_EQ(steps(text), "show Label not found\n");
}

TEST(AutoexecBat, AGotoLoopIsStopped) {
  std::vector<BatchStep> s = runBatch("@ECHO OFF\n:TOP\nGOTO TOP\n", {});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NE(s[0].text.find("goes round in a loop"), std::string::npos) << s[0].text;
}

TEST(AutoexecBat, VariablesPathAndCtrlZ) {
  std::vector<BatchStep> s =
      runBatch("@ECHO OFF\nSET CD=C:\\CDROM\nPATH C:\\DOS;C:\\CDROM\n%CD%\\MSCDEX /D:X 100%%\n\x1A" "NEVER.EXE\n", {});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].program, "C:\\CDROM\\MSCDEX");
  EXPECT_EQ(s[0].arguments, " /D:X 100%");
  EXPECT_EQ(s[0].path, "C:\\DOS;C:\\CDROM");
  EXPECT_EQ(s[0].line, 4);
}

TEST(AutoexecBat, TheProgramIsKnownByItsFileName) {
  using dosboot::namesProgram;
  EXPECT_TRUE(namesProgram("C:\\CDROM\\MSCDEX.EXE", "MSCDEX.EXE"));
  EXPECT_TRUE(namesProgram("c:\\cdrom\\mscdex.exe", "MSCDEX.EXE"));
  EXPECT_TRUE(namesProgram("MSCDEX", "MSCDEX.EXE"));
  EXPECT_TRUE(namesProgram("D:MSCDEX", "MSCDEX.EXE"));
  EXPECT_FALSE(namesProgram("C:\\CDROM\\MSCDEX.COM", "MSCDEX.EXE"));
  EXPECT_FALSE(namesProgram("C:\\MSCDEX\\OTHER.EXE", "MSCDEX.EXE"));
  EXPECT_FALSE(namesProgram("MSCDEX2.EXE", "MSCDEX.EXE"));
}

}  // namespace
