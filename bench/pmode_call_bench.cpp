// The cost of one real-mode call from our protected-mode runtime on the
// simulated PC under the real DOS kernel: PMTEST.EXE making 20,000 calls of
// int 1Ah (each a switch down to real mode, the BIOS's tick count, and back)
// against PMTEST.EXE making none, both started at the DOS prompt of a freshly booted PC. The
// difference over 20,000 is one round trip, in wall-clock time. After the
// table: that figure, PMTEST.EXE's size and the memory it took from DOS.
// Without the boot floppy DOS_BOOT_FLOPPY names, nothing runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/baseline_reporter.h"
#include "bench/real_dos_pc.h"
#include "sim/devices/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCalls = 20000;
const fs::path kPmtest = fs::path(CDROM_BENCH_BINARY_DIR) / "pmode/selftest/PMTEST.EXE";
std::string last_transcript;
const char* g_floppy = nullptr;

// PMTEST.EXE on C: of a freshly booted PC, with `calls` real-mode calls.
void runPmtest(benchmark::State& state, int calls) {
  const support::Result<bench::ScratchPc> scratch = bench::ScratchPc::make("pmode-call-bench");
  std::error_code e;
  if (scratch.ok()) fs::copy_file(kPmtest, scratch->hdd() / "PMTEST.EXE", e);
  if (!scratch.ok() || e) {
    state.SkipWithError("PMTEST.EXE could not be put on C:");
    return;
  }
  for (auto _ : state) {
    sim::Machine machine;
    support::Result<std::unique_ptr<boot::RealDos>> pc =
        bench::startDos(machine.pc(), scratch->description(), g_floppy, {"PMTEST /CALLS:" + std::to_string(calls)});
    if (!pc.ok()) {
      state.SkipWithError("the boot floppy could not be used");
      break;
    }
    if (!pc.value()->run().reachedShell()) state.SkipWithError("PMTEST did not end at the prompt");
    last_transcript = pc.value()->screen().transcript();
    if (last_transcript.find("calls: " + std::to_string(calls)) == std::string::npos)
      state.SkipWithError("PMTEST did not make its calls");
  }
}

void BM_PmtestNoCalls(benchmark::State& state) { runPmtest(state, 0); }
void BM_PmtestRealModeCalls(benchmark::State& state) { runPmtest(state, kCalls); }

// "memory from DOS: N bytes" of PMTEST's last report.
long memoryFromDos() {
  const std::string key = "memory from DOS: ";
  const size_t at = last_transcript.find(key);
  return at == std::string::npos ? -1 : std::atol(last_transcript.c_str() + at + key.size());
}

}  // namespace

int main(int argc, char** argv) {
  g_floppy = bench::bootFloppyOrLeftOut("pmode_call_bench");
  if (!g_floppy) return 0;
  benchmark::RegisterBenchmark("BM_PmtestNoCalls", BM_PmtestNoCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_PmtestRealModeCalls", BM_PmtestRealModeCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
  bench::BaselineReporter reporter(
      "BM_PmtestNoCalls", "One real-mode call from protected mode and back (int 1Ah, 20,000 of them):",
      [](const std::string& name, double ms, double baseline_ms) {
        if (name.rfind("BM_PmtestRealModeCalls", 0) != 0) return;
        std::printf("  %.1f us a round trip (%.0f ms for the calls, %.0f ms for the rest of the run)\n",
                    (ms - baseline_ms) * 1000.0 / kCalls, ms - baseline_ms, baseline_ms);
        std::printf("  PMTEST.EXE: %ju bytes; memory from DOS: %ld bytes\n", static_cast<uintmax_t>(fs::file_size(kPmtest)),
                    memoryFromDos());
      });
  return bench::runBenchmarks(argc, argv, reporter);
}
