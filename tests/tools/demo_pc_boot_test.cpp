// The bundled demo PC as dos-boot starts it: its C: holds everything its
// CONFIG.SYS and AUTOEXEC.BAT name, so a demo boot shows no error of its
// own making, before an install and after one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/demo_pc.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(DemoPcBoot, StartsWithoutBadOrMissingFiles) {
  test_support::ScratchFolder folder("demo-pc-boot");
  const std::filesystem::path pc = folder.path() / "pc";
  test_support::copyDemoPc(pc);
  const test_support::ProgramRun r = test_support::runProgram(
      std::string(CDROM_BINARY_DIR) + "/tools/dos-boot --pc " + test_support::quoted((pc / "pc.toml").string()));
  const std::string shown = r.out + r.err;
  EXPECT_EQ(shown.find("Bad or missing"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Bad command or file name"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Error in CONFIG.SYS"), std::string::npos) << shown;
}

}  // namespace
