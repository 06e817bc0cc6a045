// The benchmarks' reports as `./run bench` prints them: the summary each
// program promises after its table, the programs it starts kept out of the
// report, and nothing left in the temporary folder. Each runs as briefly as
// its options allow; no figure is checked. Without Google Benchmark the
// programs are not built and the cases skip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using test_support::ProgramRun;
using test_support::quoted;

class BenchReport : public ::testing::Test {
 protected:
  // The program run with TMPDIR a folder of the test's own, or a skip.
  ProgramRun runBench(const std::string& name, const std::string& args) {
    const fs::path program = fs::path(CDROM_BINARY_DIR) / "bench" / name;
    if (!fs::exists(program)) {
      skipped_ = true;
      return {};
    }
    return test_support::runProgram("TMPDIR=" + quoted(tmp_.str()) + " " + quoted(program.string()) + " " + args +
                                    " --benchmark_color=false 2>&1");
  }
  bool tmpEmpty() const { return fs::is_empty(tmp_.path()); }

  test_support::ScratchFolder tmp_{"bench-report"};
  bool skipped_ = false;
};

TEST_F(BenchReport, RealDosBenchPrintsTheTimePerBlock) {
  const ProgramRun r = runBench("real_dos_bench", "--benchmark_filter=BM_BlockLoop --benchmark_min_time=0.001");
  if (skipped_) GTEST_SKIP() << "bench/real_dos_bench is not built (libbenchmark-dev)";
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(r.out.find("\nPer block (200,000 blocks a loop), and the real DOS start-up:\n  driver-call mode "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" ns a block ("), std::string::npos) << r.out;
  EXPECT_TRUE(tmpEmpty());
}

TEST_F(BenchReport, CdromSimCatBenchHasBothBuildsAndNoProgramOutput) {
  const ProgramRun r = runBench("cdrom_sim_cat_bench", "--file-mib=1 --benchmark_min_time=0.001");
  if (skipped_) GTEST_SKIP() << "bench/cdrom_sim_cat_bench is not built (libbenchmark-dev)";
  if (!test_support::haveProgram("genisoimage")) GTEST_SKIP() << "genisoimage is missing";
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(r.out.find("Velmora"), std::string::npos) << "the driver's report is cdrom-sim's, not the bench's\n"
                                                      << r.out;
  for (const char* row : {"  BM_CdromSimCatPio ", "  BM_CdromSimCatDma5 ", "  BM_CdromSimCatPioFile ",
                          "  BM_CdromSimCatDma1File ", "  BM_CdromSimCatDma5File "})
    EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
  EXPECT_TRUE(tmpEmpty());
}

}  // namespace
