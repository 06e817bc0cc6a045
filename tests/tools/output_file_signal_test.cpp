// cdrom-sim's output file stopped half-written by a signal (Ctrl-C, kill, a
// closed terminal): its temporary file goes with the program, which then
// ends as the signal ends it, through a handler the program had before.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tools/cdrom_sim/output_file.h"

namespace {

namespace fs = std::filesystem;

// The output half written, then the signal.
void writeHalfThenRaise(const std::string& path, int signal) {
  tools::OutputFile out(path);
  const std::vector<uint8_t> piece(64 * 1024, 0x5A);
  if (!out.write(piece.data(), piece.size()).ok()) _exit(3);
  ::raise(signal);
  _exit(4);  // not reached: the signal ends the program
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

struct SignalCase {
  const char* name;
  int signal;
};

// The child is forked where the test stands ("fast" death tests), so that
// it writes into the folder the test then looks at.
class OutputFileSignal : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  test_support::ScratchFolder folder_{"output-signal"};
};

TEST_P(OutputFileSignal, LeavesNoPartialFile) {
  const std::string path = folder_.file("kill.bin");
  EXPECT_EXIT(writeHalfThenRaise(path, GetParam().signal), ::testing::KilledBySignal(GetParam().signal), "");
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputFileSignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP},
                                           SignalCase{"BrokenPipe", SIGPIPE}),
                         [](const auto& info) { return std::string(info.param.name); });

// The handler that was there first still runs: here one that ends the
// program with its own exit code.
void endWithSeven(int) { _exit(7); }

TEST(OutputFileSignalChain, TheProgramsOwnHandlerRunsAfterTheFileIsGone) {
  test_support::ScratchFolder folder("output-signal");
  const std::string path = folder.file("kill.bin");
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        ::signal(SIGTERM, endWithSeven);
        writeHalfThenRaise(path, SIGTERM);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
}

}  // namespace
