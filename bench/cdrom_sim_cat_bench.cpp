// What a user times: `cdrom-sim --timing instant cat /BIG.BIN --out FILE` of
// a 64 MiB file on an ISO image, by programmed I/O and by DMA on a byte and
// a word channel, with the host build of the driver and with the DOS driver
// file VEL001.SYS (`--binary`, on the emulated processor), against
// `dd bs=64k` of the whole image to a file, in the same run. Each case is the
// processor time (user and system) of the whole process, so start-up, the
// image's page faults and the writing of the output all count; what the
// programs print is kept out of the report.
//
// --file-mib=N makes the file N MiB instead (a quicker look).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/baseline_reporter.h"
#include "bench/big_file_disc.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

uint64_t g_file_bytes = 64ull << 20;

fs::path g_scratch;
fs::path image() { return g_scratch / "disc.iso"; }
const std::string kCdromSim = std::string(CDROM_BENCH_BINARY_DIR) + "/tools/cdrom-sim";
const std::string kDriverFile = std::string(CDROM_BENCH_BINARY_DIR) + "/driver/VEL001.SYS";

void runCase(benchmark::State& state, std::vector<std::string> args, const fs::path& out, uint64_t bytes) {
  for (auto _ : state) {
    const support::ProgramRun run = support::runProgram(args);
    if (!run.ok()) {
      state.SkipWithError((args[0] + " failed").c_str());
      return;
    }
    state.SetIterationTime(run.cpuSeconds);
  }
  std::error_code e;
  if (fs::file_size(out, e) != bytes) state.SkipWithError("the output is not the whole file");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_DdImage(benchmark::State& state) {
  const fs::path out = g_scratch / "dd.out";
  std::error_code e;
  runCase(state, {"dd", "if=" + image().string(), "of=" + out.string(), "bs=64k", "status=none"}, out,
          fs::file_size(image(), e));
}

enum class Build { host, driverFile };

void catByCdromSim(benchmark::State& state, Build build, const std::string& method) {
  const fs::path out = g_scratch / "cat.out";
  std::vector<std::string> args = {kCdromSim, "--timing", "instant", "--disc", image().string(), "--line",
                                   "C:\\CDROM\\VEL001.SYS " + method};
  if (build == Build::driverFile) args.insert(args.end(), {"--binary", kDriverFile});
  args.insert(args.end(), {"cat", "/BIG.BIN", "--out", out.string()});
  runCase(state, args, out, g_file_bytes);
}

void BM_CdromSimCatPio(benchmark::State& state) { catByCdromSim(state, Build::host, "/X:S"); }
void BM_CdromSimCatDma1(benchmark::State& state) { catByCdromSim(state, Build::host, "/X:1"); }
void BM_CdromSimCatDma5(benchmark::State& state) { catByCdromSim(state, Build::host, "/X:5"); }
void BM_CdromSimCatPioFile(benchmark::State& state) { catByCdromSim(state, Build::driverFile, "/X:S"); }
void BM_CdromSimCatDma1File(benchmark::State& state) { catByCdromSim(state, Build::driverFile, "/X:1"); }
void BM_CdromSimCatDma5File(benchmark::State& state) { catByCdromSim(state, Build::driverFile, "/X:5"); }

BENCHMARK(BM_DdImage)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatPio)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatDma1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatDma5)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatPioFile)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatDma1File)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatDma5File)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  // Our own flag first; the rest is Google Benchmark's.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--file-mib=", 11) == 0) {
      const unsigned long mib = std::strtoul(argv[i] + 11, nullptr, 10);
      if (mib == 0 || mib > 512) {
        std::fprintf(stderr, "--file-mib= needs a size of 1 to 512 MiB\n");
        return 2;
      }
      g_file_bytes = static_cast<uint64_t>(mib) << 20;
      continue;
    }
    args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  const support::Result<support::ScratchFolder> scratch =
      support::ScratchFolder::make("cdrom-sim-cat-bench", support::ScratchFolder::Removal::alsoAtExitAndSignal);
  if (!scratch.ok()) {
    std::fprintf(stderr, "%s\n", scratch.error().c_str());
    return 2;
  }
  g_scratch = scratch->path();
  if (!bench::makeBigFileDisc(image(), g_file_bytes)) {
    std::fprintf(stderr, "cdrom_sim_cat_bench: genisoimage could not make the image\n");
    return 1;
  }
  bench::BaselineReporter reporter(
      "BM_DdImage",
      "Processor time of the whole cdrom-sim process against dd bs=64k of the image (target for the host build:\n"
      "within 1.5x; ...File rows run the DOS driver file VEL001.SYS on the emulated processor, --binary):",
      [](const std::string& name, double ms, double dd_ms) {
        std::printf("  %-34s %8.1f ms  %5.2fx\n", name.c_str(), ms, ms / dd_ms);
      });
  return bench::runBenchmarks(n, args.data(), reporter);
}
