// What a user times: `cdrom-sim --timing instant cat /BIG.BIN --out FILE` of
// a 64 MiB file on an ISO image, by programmed I/O and by DMA on a byte and
// a word channel, against `dd bs=64k` of the whole image to a file, in the
// same run. Each case is the processor time (user and system) of the whole
// process, so start-up, the image's page faults and the writing of the
// output all count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/baseline_reporter.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kFileBytes = 64ull << 20;

fs::path g_scratch;
fs::path image() { return g_scratch / "disc.iso"; }
const std::string kCdromSim = std::string(CDROM_BENCH_BINARY_DIR) + "/tools/cdrom-sim";

bool makeImage() {
  const fs::path tree = g_scratch / "tree";
  fs::create_directories(tree);
  {
    std::ofstream out(tree / "BIG.BIN", std::ios::binary);
    std::vector<char> block(1 << 16);
    uint32_t x = 12345;
    for (uint64_t done = 0; done < kFileBytes; done += block.size()) {
      for (char& b : block) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 16);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  const bool made = support::runProgram({"genisoimage", "-quiet", "-o", image().string(), tree.string()}).ok();
  fs::remove_all(tree);
  return made;
}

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

void catByCdromSim(benchmark::State& state, const std::string& method) {
  const fs::path out = g_scratch / "cat.out";
  runCase(state,
          {kCdromSim, "--timing", "instant", "--disc", image().string(), "--line", "C:\\CDROM\\VEL001.SYS " + method,
           "cat", "/BIG.BIN", "--out", out.string()},
          out, kFileBytes);
}

void BM_CdromSimCatPio(benchmark::State& state) { catByCdromSim(state, "/X:S"); }
void BM_CdromSimCatDma1(benchmark::State& state) { catByCdromSim(state, "/X:1"); }
void BM_CdromSimCatDma5(benchmark::State& state) { catByCdromSim(state, "/X:5"); }

BENCHMARK(BM_DdImage)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatPio)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatDma1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CdromSimCatDma5)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  const support::ScratchFolder scratch("cdrom-sim-cat-bench", support::ScratchFolder::Removal::alsoAtExitAndSignal);
  if (!scratch.made()) {
    std::fprintf(stderr, "%s\n", scratch.error().c_str());
    return 2;
  }
  g_scratch = scratch.path();
  if (!makeImage()) {
    std::fprintf(stderr, "cdrom_sim_cat_bench: genisoimage could not make the image\n");
    return 1;
  }
  bench::BaselineReporter reporter(
      "BM_DdImage",
      "Processor time of the whole cdrom-sim process against dd bs=64k of the image (target: within 1.5x):",
      [](const std::string& name, double ms, double dd_ms) {
        std::printf("  %-34s %8.1f ms  %5.2fx\n", name.c_str(), ms, ms / dd_ms);
      });
  return bench::runBenchmarks(argc, argv, reporter);
}
