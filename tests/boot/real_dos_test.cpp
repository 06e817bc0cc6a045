// A real DOS kernel and shell, from the boot floppy image DOS_BOOT_FLOPPY
// names, started on the simulated PC: VEL001.SYS loaded from the PC's own
// CONFIG.SYS and its report on the screen, a file written at the prompt
// landing in C:'s folder, and bad input ending with a clear message within
// bounds. Without the image every case skips.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "real_dos_fixture.h"
#include "support/run_program.h"

namespace boot {
namespace {

struct TransferCase {
  const char* name;
  const char* switch_text;
  const char* mode_line;  // what the report says of it
  int dma;                // the card's jumper
};

// What isoinfo -d says the disc's volume is.
std::string isoinfoField(const fs::path& image, const std::string& field) {
  const support::ProgramRun r = support::runProgram({"isoinfo", "-d", "-i", image.string()});
  const size_t at = r.out.find(field);
  if (at == std::string::npos) return "";
  const size_t from = at + field.size();
  return r.out.substr(from, r.out.find('\n', from) - from);
}

class RealDosTransferTest : public RealDosTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(RealDosTransferTest, KernelLoadsTheDriverAndReachesTheShell) {
  config(std::string("DEVICE=C:\\CDROM\\VEL001.SYS /D:VELCD001 ") + GetParam().switch_text + " /V\r\nSHELL=C:\\COMMAND.COM /P\r\n");
  RealDosResult r = start({"CDINFO /D:VELCD001"}, 0x300, true, sim::BootRunLimits{20'000'000'000ull, 20'000}, GetParam().dma);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(contains(screen, "Device Name        : VELCD001")) << screen;
  EXPECT_TRUE(contains(screen, "I/O Port           : 0300")) << screen;
  EXPECT_TRUE(contains(screen, GetParam().mode_line)) << screen;
  // Our program reached the drive through the driver the kernel linked in.
  const std::string label = isoinfoField(root / "disc.iso", "Volume id: ");
  const std::string blocks = isoinfoField(root / "disc.iso", "Volume size is: ");
  ASSERT_EQ(label, "REALDOS_DISC");
  EXPECT_TRUE(contains(screen, "Volume:  " + label + "\r\n")) << screen;
  EXPECT_TRUE(contains(screen, "Size:    " + blocks + " sectors\r\n")) << screen;
  EXPECT_TRUE(contains(screen, "  01  00:02:00  data")) << screen;
}

INSTANTIATE_TEST_SUITE_P(Transfers, RealDosTransferTest,
                         ::testing::Values(TransferCase{"ProgrammedIo", "/X:S", "Transfer Mode      : Programmed I/O", 3},
                                           TransferCase{"DmaChannel5", "/X:5", "DMA Channel        : 5", 5},
                                           TransferCase{"DmaChannel1", "/X:1", "DMA Channel        : 1", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealDosTest, CardAtAnotherPortGivesTheDriversFailureReportAndTheKernelDropsIt) {
  config("DEVICE=C:\\CDROM\\VEL001.SYS /D:VELCD001\r\nSHELL=C:\\COMMAND.COM /P\r\n");
  RealDosResult r = start({"CDINFO /D:VELCD001", "IF ERRORLEVEL 1 ECHO CDINFO ended with an error level"}, 0x340);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(contains(screen, "aborting installation")) << screen;
  EXPECT_TRUE(contains(screen, "CDINFO: no CD-ROM driver named VELCD001 found")) << screen;
  EXPECT_TRUE(contains(screen, "\nCDINFO ended with an error level")) << screen;
}

TEST_F(RealDosTest, NoCardGivesTheDriversFailureReportAndOurProgramFindsNoDriver) {
  config("DEVICE=C:\\CDROM\\VEL001.SYS /D:VELCD001\r\nSHELL=C:\\COMMAND.COM /P\r\n");
  RealDosResult r = start({"CDINFO /D:VELCD001", "IF ERRORLEVEL 1 ECHO CDINFO ended with an error level"}, 0);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(contains(screen, "aborting installation")) << screen;
  EXPECT_TRUE(contains(screen, "CDINFO: no CD-ROM driver named VELCD001 found")) << screen;
  EXPECT_TRUE(contains(screen, "\nCDINFO ended with an error level")) << screen;
}

TEST_F(RealDosTest, FileWrittenAtThePromptLandsInCsFolderOnly) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  RealDosResult r = start({"ECHO x > C:\\NEW.TXT"});
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(finished.empty());
  EXPECT_EQ(readText(root / "hdd" / "NEW.TXT"), "x \r\n");  // ECHO keeps the blank before the '>'

  EXPECT_FALSE(fs::exists(root / "hdd" / "KERNEL.SYS"));
  EXPECT_FALSE(fs::exists(root / "hdd" / "COMMAND.COM"));
  EXPECT_EQ(readText(root / "elsewhere.txt"), "untouched");
  EXPECT_TRUE(fs::is_empty(root / "floppy"));
}

// The drive images live in memory only, from their making to the copy
// back: a program stopped at any moment leaves no file in TMPDIR, and what
// DOS wrote still comes back.
TEST_F(RealDosTest, NoFileIsEverMadeInTheTemporaryFolder) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  const fs::path tmp = root / "tmp";
  fs::create_directories(tmp);
  const char* was = std::getenv("TMPDIR");
  const std::string saved = was ? was : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  RealDosResult r = start({"ECHO y > A:\\NEW.TXT"});
  if (was) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_TRUE(finished.empty());
  EXPECT_EQ(readText(root / "floppy" / "NEW.TXT"), "y \r\n");
}

TEST_F(RealDosTest, ShellThatHaltsNeverReachesThePrompt) {
  writeText(root / "hdd" / "HALT.COM", "\xFA\xF4");  // cli / hlt
  config("SHELL=C:\\HALT.COM\r\n");
  RealDosResult r = start({});
  EXPECT_FALSE(r.reachedShell());
  EXPECT_EQ(r.end, RealDosEnd::stopped) << r.detail;
}

TEST_F(RealDosTest, DriverThatLoopsInInitEndsAtTheTimeLimit) {
  // A device header whose strategy returns and whose interrupt routine
  // never does: jmp $.
  std::string driver = {'\xFF', '\xFF', '\xFF', '\xFF', '\x00', '\x80', '\x12', '\x00', '\x13', '\x00', 'L', 'O', 'O', 'P', ' ', ' ', ' ', ' ',
                        '\xCB', '\xEB', '\xFE'};
  writeText(root / "hdd" / "LOOP.SYS", driver);
  config("DEVICE=C:\\LOOP.SYS\r\nSHELL=C:\\COMMAND.COM /P\r\n");
  RealDosResult r = start({}, 0x300, false, sim::BootRunLimits{5'000'000'000ull, 20'000});
  EXPECT_FALSE(r.reachedShell());
  EXPECT_EQ(r.end, RealDosEnd::pcTimeLimit) << r.detail;
}

TEST_F(RealDosTest, KeyScriptThatNeverEndsStopsAtTheTimeLimit) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  description.reset();
  std::string toml = "[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n";
  support::Result<dos::PcDescription> d = dos::parsePcDescription(toml, root.string());
  ASSERT_TRUE(d.ok());
  description = std::make_unique<dos::PcDescription>(*d);
  machine = std::make_unique<sim::Machine>(sim::MachineConfig{});
  pc = std::make_unique<RealDos>(machine->pc(), *description);
  const support::Result<void> prepared = pc->prepare(floppy_image);
  ASSERT_TRUE(prepared.ok()) << prepared.error();
  pc->keyboard().setStepSource([](sim::KeyStep& step) {
    support::Result<sim::KeyStep> again = sim::Keyboard::lineStep("REM again");
    if (again.ok()) step = std::move(again).value();
    return again.ok();
  });
  // Each line is a wait, so the PC's time never runs out: the real time does.
  RealDosResult r = pc->run(sim::BootRunLimits{5'000'000'000ull, 3'000});
  EXPECT_EQ(r.end, RealDosEnd::realTimeLimit) << r.detail;
}

TEST_F(RealDosTest, FloppyWithoutAKernelIsRefused) {
  const fs::path empty = root / "empty.img";
  ASSERT_TRUE(support::runProgram({"mkfs.fat", "-C", empty.string(), "1440"}).ok());
  sim::Machine m;
  support::Result<dos::PcDescription> d = dos::parsePcDescription("[drives.C]\nfolder = \"hdd\"\n", root.string());
  ASSERT_TRUE(d.ok());
  RealDos dos_pc(m.pc(), *d);
  const std::string error = dos_pc.prepare(empty.string()).error();
  EXPECT_TRUE(contains(error, "no KERNEL.SYS")) << error;
}

TEST_F(RealDosTest, DamagedFloppyIsRefused) {
  const fs::path damaged = root / "damaged.img";
  std::string bytes(1474560, '\x5A');
  writeText(damaged, bytes);
  sim::Machine m;
  support::Result<dos::PcDescription> d = dos::parsePcDescription("[drives.C]\nfolder = \"hdd\"\n", root.string());
  ASSERT_TRUE(d.ok());
  RealDos dos_pc(m.pc(), *d);
  const std::string error = dos_pc.prepare(damaged.string()).error();
  EXPECT_TRUE(contains(error, "damaged")) << error;
}

}  // namespace
}  // namespace boot
