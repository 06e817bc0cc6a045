// The program's start-up and shutdown: where the distribution disk is, the
// loading order, and the text-mode stop when INSTALL.DAT is missing.
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dos/critical_error.h"
#include "dos/described_pc.h"
#include "install/app/app_startup.h"
#include "install/data/install_dat.h"
#include "disk_info/program_path.h"
#include "shell_test_support.h"
#include "tests/support/demo_pc.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A scratch copy of the demo PC with the built distribution disk, removed afterwards.
class DemoCopy {
 public:
  DemoCopy() : root_("shell-start") {
    test_support::copyDemoPc(root_.path());
  }
  fs::path path(const char* sub) const { return root_.path() / sub; }

  // The demo PC with its drives (A: the floppy, C: the hard disk), booted.
  std::unique_ptr<dos::DescribedPc> boot(bool floppyNotReady = false) const {
    dos::PcDescription pc;
    pc.drives[0].in_use = true;
    pc.drives[0].host_folder = path("floppy");
    pc.drives[0].faults.not_ready = floppyNotReady;
    pc.drives[2].in_use = true;
    pc.drives[2].host_folder = path("hdd");
    pc.current_drive = 2;
    auto m = std::make_unique<dos::DescribedPc>(pc);
    dos::boot(&m->dos());
    return m;
  }

 private:
  test_support::ScratchFolder root_;
};

int keysRead = 0;
int countingKey() {
  ++keysRead;
  return 'y';
}

struct CapturedRun {
  int status = -1;
  std::string out;
};

CapturedRun runInstaller(const char* programPath) {
  char* tmp = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&tmp, &size);
  char path[80];
  snprintf(path, sizeof path, "%s", programPath);
  char* argv[] = {path, nullptr};
  StartupIO io;
  io.out = out;
  io.readKey = countingKey;
  CapturedRun run;
  run.status = installerMain(1, argv, io);
  fclose(out);
  run.out.assign(tmp, size);
  free(tmp);
  return run;
}

}  // namespace

TEST(ProgramPath, SplitsIntoDriveAndDirectory) {
  DemoCopy demo;
  auto machine = demo.boot();
  struct Case {
    const char* path;
    bool ok;
    const char* drive;
    const char* dir;
  };
  const Case cases[] = {
      {"A:\\INSTALL.EXE", true, "A:", "\\"},
      {"A:\\SETUP\\DISK1\\INSTALL.EXE", true, "A:", "\\SETUP\\DISK1\\"},
      {"b:\\install.exe", true, "B:", "\\"},
      {"A:/SETUP/INSTALL.EXE", true, "A:", "\\SETUP\\"},
      {"INSTALL.EXE", true, "C:", "\\"},  // the current drive and directory
      {"\\TOOLS\\INSTALL.EXE", true, "C:", "\\TOOLS\\"},
      {"A:\\AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\INSTALL.EXE", false, "", ""},
  };
  for (const Case& c : cases) {
    const support::Result<ProgramPlace> place = splitProgramPath(c.path);
    EXPECT_EQ(place.ok(), c.ok) << c.path << ": " << place.error();
    if (!place.ok()) continue;
    EXPECT_EQ(place->drive, c.drive) << c.path;
    EXPECT_EQ(place->directory, c.dir) << c.path;
  }
  dos::boot(nullptr);
}

class ShellStartTest : public ShellTest {
 protected:
  void SetUp() override { keysRead = 0; }
  void TearDown() override { dos::boot(nullptr); }
  DemoCopy demo;
};

TEST_F(ShellStartTest, WithoutInstallDatTheTextScreenSaysSoAndWaitsForAKey) {
  fs::remove(demo.path("floppy/INSTALL.DAT"));
  auto machine = demo.boot();
  const CapturedRun run = runInstaller("A:\\INSTALL.EXE");
  EXPECT_EQ(run.status, kExitNotInstalled);
  EXPECT_EQ(run.out, std::string("\nLoading...\n") + missingInformationFileText + "\n");
  EXPECT_EQ(keysRead, 1);
  EXPECT_EQ(screen.flushCount(), 0) << "the full screen was never shown";
}

TEST_F(ShellStartTest, FromTheHardDiskPromptTheFloppyIsStillFound) {
  auto machine = demo.boot();
  ASSERT_EQ(dos::machine().currentDrive(), 2);
  bool sawIntro = false;
  screen.pushCall([&] { sawIntro = rowHas(10, "This program will install the necessary"); });
  screen.pushKey(kbEnter);
  screen.pushKey(kbAltX);
  const CapturedRun run = runInstaller("A:\\INSTALL.EXE");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\nLoading...\n");
  EXPECT_TRUE(sawIntro) << shown();
  EXPECT_STREQ(src_drive, "A:");
  EXPECT_STREQ(src_dir, "\\");
  EXPECT_EQ(keysRead, 0);
  EXPECT_EQ(datLines[0], nullptr) << "the file table is freed at the end";
  EXPECT_EQ(TProgram::application, nullptr);
}

TEST_F(ShellStartTest, FloppyNotReadyReportsInTextAndStops) {
  auto machine = demo.boot(true);
  isProblem_disk = 0;
  testing::internal::CaptureStderr();
  const CapturedRun run = runInstaller("A:\\INSTALL.EXE");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, kExitNotInstalled);
  EXPECT_NE(err.find("Drive not ready on drive A:"), std::string::npos) << err;
  EXPECT_NE(run.out.find("Unable to load information file"), std::string::npos) << run.out;
  EXPECT_EQ(screen.flushCount(), 0);
  dos::harderr(nullptr);
}
