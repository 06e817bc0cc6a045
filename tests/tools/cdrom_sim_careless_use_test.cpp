// cdrom-sim used carelessly: the largest reads, huge lines, files that are
// no driver, faults that would hide errors, a driver that never returns,
// and what every failure then says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cdrom_sim_program.h"
#include "command_run.h"
#include "sim/disc/disc_image.h"
#include "tests/support/faulting_driver_file.h"
#include "tests/support/iso9660_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using toolstest::cdromSim;
using toolstest::ProgramRun;

using test_support::quoted;

std::string builtDriver() { return std::string(CDROM_BINARY_DIR) + "/driver/VEL001.SYS"; }

class CarelessUse : public ::testing::Test {
 protected:
  // An ISO image of `sectors` sectors with one file on it.
  std::string disc(uint32_t sectors) {
    std::vector<uint8_t> data((sectors - 21) * isotest::kSectorBytes);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + i / 2048);
    std::vector<uint8_t> image = isotest::buildIsoImage({{"DATA.BIN", data, {}}});
    const std::string path = scratch.file("x.iso");
    test_support::writeFile(path, std::string(image.begin(), image.end()));
    return path;
  }
  std::string write(const std::string& name, const std::string& bytes) {
    test_support::writeFile(scratch.file(name), bytes);
    return scratch.file(name);
  }
  test_support::ScratchFolder scratch{"careless"};
};

// The buffer of cdrom-sim's reads ends where the caller's stack and the
// request packet begin: the largest reads come back whole from VEL001.SYS.
TEST_F(CarelessUse, LargestReadsFromTheDriverFileEqualTheHostBuilds) {
  const std::string iso = quoted(disc(300));
  for (const char* read : {"read 0 224", "read 0 256", "read 0 196 raw", "read 0 222 raw"}) {
    ProgramRun file = cdromSim("--binary " + quoted(builtDriver()) + " --disc " + iso + " " + read + " --out " +
                           quoted(scratch.file("file.bin")));
    ProgramRun host = cdromSim("--disc " + iso + " " + read + " --out " + quoted(scratch.file("host.bin")));
    EXPECT_EQ(file.exitStatus, 0) << read << ": " << file.err;
    EXPECT_EQ(file.err, "") << read;
    EXPECT_EQ(host.exitStatus, 0) << read;
    EXPECT_TRUE(test_support::readFile(scratch.file("file.bin")) == test_support::readFile(scratch.file("host.bin")))
        << read;
  }
}

// A control block whose length runs past its bytes: the driver reads on
// into the client's memory, which is the same whichever build serves it.
TEST_F(CarelessUse, ControlBlockLengthPastItsBytesTracesTheSameInBothBuilds) {
  for (const char* command : {"trace on ioctl-out 04 000F", "trace on ioctl-out 04 FF0F"}) {
    ProgramRun host = cdromSim(command);
    ProgramRun file = cdromSim("--binary " + quoted(builtDriver()) + " " + command);
    EXPECT_EQ(host.exitStatus, 0) << command << ": " << host.err;
    EXPECT_EQ(file.exitStatus, 0) << command << ": " << file.err;
    EXPECT_GT(host.out.size(), 1000u) << command << ": the driver sends the block's bytes\n" << host.out;
    EXPECT_TRUE(host.out == file.out) << command;
  }
}

TEST_F(CarelessUse, DriverThatNeverReturnsFailsTheCommandAndTheRun) {
  const std::vector<uint8_t> f = test_support::faultingDriverFile();
  const std::string path = write("faulty.sys", std::string(f.begin(), f.end()));
  ProgramRun r = cdromSim("--binary " + quoted(path) + " request 0D request 0D");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out.find("status="), std::string::npos) << "no status for a request never finished\n" << r.out;
  EXPECT_EQ(r.err,
            "cdrom-sim: request 0D: the driver did not return: unhandled interrupt: int 13h with AX=0000 at 0A00:004A\n");
}

TEST_F(CarelessUse, BadDriverFilesAreRefusedInOneLine) {
  const std::string big = write("big.sys", std::string(70000, 'x'));
  const std::string headless = write("plain.sys", std::string(2000, '\0'));
  struct Case {
    std::string file;
    std::string says;
  } cases[] = {
      {scratch.str(), scratch.str() + " is not a file"},
      {"/dev/zero", "/dev/zero is not a file"},
      {big, big + " is too big for a device driver (70000 bytes; a driver file fits one 64 KB segment)"},
      {headless, headless + " has no device header (not a DOS device driver)"},
      {scratch.file("none.sys"), "cannot open " + scratch.file("none.sys") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    ProgramRun r = cdromSim("--binary " + quoted(c.file) + " request 0D");
    EXPECT_EQ(r.exitStatus, 2) << c.file;
    EXPECT_EQ(r.err, "cdrom-sim: " + c.says + "\n");
  }
}

// A line as long as CONFIG.SYS can hold is read to its end (the /V at its
// very end counts); one character more is refused before INIT.
TEST_F(CarelessUse, DeviceLinesUpToWhatConfigSysHolds) {
  const std::string longest = write("longest.txt", "X /D:LONG" + std::string(65513, 'y') + " /V");
  ProgramRun r = cdromSim("--line \"$(cat " + quoted(longest) + ")\" request 0D");
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.out.find("Device Name        : LONGyyyy"), std::string::npos);
  EXPECT_NE(r.out.find("Transfer Mode"), std::string::npos) << "the /V at the end counted";

  const std::string longer = write("longer.txt", std::string(65526, 'y'));
  ProgramRun refused = cdromSim("--line \"$(cat " + quoted(longer) + ")\"");
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.err,
            "cdrom-sim: --line: 65526 characters is longer than a CONFIG.SYS line can be (at most 65525 after "
            "DEVICE=)\n");
}

// Eject, a read with the tray open, close: the drive reports the disc that
// is there, as ls finds it.
TEST_F(CarelessUse, StatusAfterAReadWithTheTrayOpenAndClosedAgain) {
  tools::SessionOptions options;
  support::Result<sim::OpenedDisc> opened = sim::openDiscImage(disc(243));
  ASSERT_TRUE(opened.ok()) << opened.error();
  options.machine.disc = std::move(opened->disc);
  tools::Session session(options);
  (void)session.start();
  ASSERT_TRUE(session.driverStayed());
  EXPECT_TRUE(toolstest::runCommandIn(session, {"eject"}).ok);
  toolstest::CommandRun read = toolstest::runCommandIn(session, {"read", "16", "1", "--out", scratch.file("z.bin")});
  EXPECT_FALSE(read.ok) << "the tray is open";
  EXPECT_TRUE(toolstest::runCommandIn(session, {"close"}).ok);
  toolstest::CommandRun status = toolstest::runCommandIn(session, {"status"});
  EXPECT_TRUE(status.ok) << status.error;
  EXPECT_NE(status.out.find("door closed, unlocked, disc present"), std::string::npos) << status.out;
}

// A command for the disc's contents that the driver refuses ends the run
// with exit status 2 and says why, on the command line as in a script; the
// commands that speak the interface itself only print the status.
TEST_F(CarelessUse, RefusedDataCommandsFailWithTheStatusInWords) {
  const std::string iso = quoted(disc(3104));
  const std::string out = scratch.file("o.bin");
  struct Case {
    const char* what;
    std::string args;
    std::string input;
    int exitStatus;
    std::string lastLine;
    std::string err;
  } cases[] = {
      {"read past the disc", "--disc " + iso + " read 5901 100 --out " + quoted(out), "", 2, "status=0x8102",
       "cdrom-sim: read: nothing written to " + out +
           ", as sectors 5901 to 6000 reach past the disc's last sector, 3102 (status=0x8102: drive not ready)\n"},
      {"read past the disc, piped", "--disc " + iso, "read 5901 100 --out " + out + "\nrequest 0D\n", 2,
       "status=0x8102", "cdrom-sim: read: nothing written to " + out +
           ", as sectors 5901 to 6000 reach past the disc's last sector, 3102 (status=0x8102: drive not ready)\n"},
      {"toc without a disc", "toc", "", 2, "status=0x8102",
       "cdrom-sim: toc: no table of contents (status=0x8102: drive not ready)\n"},
      {"upc of a disc without one", "--disc " + iso + " upc", "", 2, "status=0x8108",
       "cdrom-sim: upc: no catalogue number on this disc (status=0x8108: sector not found)\n"},
      {"play of a data track", "--disc " + iso + " play 1", "", 2, "status=0x8102",
       "cdrom-sim: play: track 1 (a data track): the play did not start (status=0x8102: drive not ready)\n"},
      {"ls without a disc", "ls /", "", 2, "",
       "cdrom-sim: ls /: READ LONG of sector 16 failed (status=0x8102: drive not ready)\n"},
      {"request", "request 86", "", 0, "status=0x8103", ""},
      {"ioctl-in without a disc", "ioctl-in 0A 000000000000", "", 0, "status=0x8102 block=0A 00 00 00 00 00 00", ""},
      {"seek without a disc", "seek 16", "", 0, "status=0x8102", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(out);
    ProgramRun r = cdromSim(c.args, c.input);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.what << "\n" << r.err;
    const std::string tail = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    EXPECT_EQ(tail, c.lastLine.empty() ? "\r\n" : c.lastLine + "\n") << c.what << "\n" << r.out;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
  }
}

// An image cut short holds less than its file system says: that is said as
// it opens, a file that claims more is named, and nothing of it is written.
TEST_F(CarelessUse, ACutShortImageNamesTheFileThatClaimsMoreThanItHolds) {
  const std::string iso = disc(300);
  std::filesystem::resize_file(iso, 100 * isotest::kSectorBytes);
  const std::string out = scratch.file("o.bin");
  ProgramRun r = cdromSim("--disc " + quoted(iso) + " ls / cat /DATA.BIN --out " + quoted(out));
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.out.find(" DATA.BIN\n"), std::string::npos) << "its directory is on the disc\n" << r.out;
  EXPECT_EQ(r.err, "cdrom-sim: " + iso +
                       " is cut short: its volume descriptor gives 299 sectors and the file holds 100, so reads from "
                       "sector 100 on fail\n"
                       "cdrom-sim: cat /DATA.BIN: the file claims " + std::to_string(279 * isotest::kSectorBytes) +
                       " bytes in sectors 20 to 298, past the disc's last sector, 99\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A name on the disc holding terminal controls is listed escaped, as
// errors show such text.
TEST_F(CarelessUse, ControlBytesInNamesAreListedEscaped) {
  const std::vector<uint8_t> iso = isotest::buildIsoImage({{"A\x1b[2J\x1b[31mB.TXT", {'a'}, {}}});
  const std::string path = write("names.iso", std::string(iso.begin(), iso.end()));
  for (const char* listed : {"/", "/A\x1b[2J\x1b[31mB.TXT"}) {
    ProgramRun r = cdromSim("--disc " + quoted(path) + " ls " + quoted(listed));
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  A\\x1B[2J\\x1B[31mB.TXT\n"), std::string::npos) << r.out;
  }
}

TEST_F(CarelessUse, StatusByteZeroIsRefusedAsAFault) {
  ProgramRun r = cdromSim("--disc " + quoted(disc(243)) + " --fault status-byte=00 read 300 1 --out " +
                      quoted(scratch.file("a.bin")));
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err,
            "cdrom-sim: --fault status-byte=00 would inject no error (00 means none); give a status byte 01-FF\n");
}

TEST_F(CarelessUse, FailuresSayWhatWentWrongOnceInOneLine) {
  std::string random;
  for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  const std::string noise = write("noise.cue", random);
  const std::string empty = write("empty.cue", "");
  std::filesystem::create_directories(scratch.file("adir"));
  struct Case {
    std::string args;
    std::string err;
  } cases[] = {
      {"--disc " + quoted(disc(243)) + " --fault unreadable=166 ls /",
       "cdrom-sim: ls /: READ LONG of sector 16 failed (status=0x8104: CRC error)\n"},
      {"--disc " + quoted(scratch.file("adir")), "cdrom-sim: " + scratch.file("adir") + ": not a disc image (.iso or .cue)\n"},
      {"--disc " + quoted(empty), "cdrom-sim: " + empty + ": the sheet is empty\n"},
      {"--disc " + quoted(noise), "cdrom-sim: " + noise + ": line 1: not a line of text (a CUE sheet is a text file)\n"},
      {"swap " + quoted(scratch.file("gone.iso")),
       "cdrom-sim: cannot open " + scratch.file("gone.iso") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ProgramRun r = cdromSim(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

// Bytes that are not text never reach the terminal as they are.
TEST_F(CarelessUse, CommandsOfRandomBytesAreEchoedSafely) {
  ProgramRun r = cdromSim("", std::string("\x1b[2J\x01\xff\xfe\n", 8));
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err, "cdrom-sim: unknown command '\\x1B[2J\\x01\\xFF\\xFE' (cdrom-sim --help lists the commands)\n");
}

}  // namespace
