// The cost of one real-mode call from our protected-mode runtime on the
// simulated PC under the real DOS kernel: PMTEST.EXE making 20,000 calls of
// int 1Ah (each a switch down to real mode, the BIOS's tick count, and back)
// against PMTEST.EXE making none, both started at the DOS prompt of a freshly booted PC. The
// difference over 20,000 is one round trip, in wall-clock time. After the
// table: that figure, PMTEST.EXE's size and the memory it took from DOS.
// Without the boot floppy DOS_BOOT_FLOPPY names, nothing runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "baseline_reporter.h"
#include "boot/real_dos.h"
#include "dos/pc_description.h"
#include "sim/devices/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCalls = 20000;
const fs::path kPmtest = fs::path(CDROM_BENCH_BINARY_DIR) / "pmode/selftest/PMTEST.EXE";
std::string last_transcript;

// A PC with PMTEST.EXE on C: in a scratch folder of the run.
struct ScratchPc {
  ScratchPc() {
    root = fs::temp_directory_path() / ("pmode-call-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "floppy");
    fs::create_directories(root / "hdd");
    std::ofstream(root / "hdd" / "AUTOEXEC.BAT", std::ios::binary) << "@ECHO OFF\r\n";
    fs::copy_file(kPmtest, root / "hdd" / "PMTEST.EXE");
    support::Result<dos::PcDescription> d = dos::parsePcDescription("[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n", root.string());
    description = std::make_unique<dos::PcDescription>(*d);
  }
  ~ScratchPc() { fs::remove_all(root); }
  fs::path root;
  std::unique_ptr<dos::PcDescription> description;
};

void runPmtest(benchmark::State& state, int calls) {
  const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
  ScratchPc scratch;
  for (auto _ : state) {
    sim::Machine machine;
    boot::RealDos pc(machine.pc(), *scratch.description);
    if (!pc.prepare(floppy).ok()) {
      state.SkipWithError("the boot floppy could not be used");
      break;
    }
    pc.typeLine("PMTEST /CALLS:" + std::to_string(calls));
    if (!pc.run().reachedShell()) state.SkipWithError("PMTEST did not end at the prompt");
    last_transcript = pc.screen().transcript();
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
  const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
  if (!floppy || !fs::is_regular_file(floppy)) {
    std::printf("pmode_call_bench left out: DOS_BOOT_FLOPPY names no DOS boot floppy image\n");
    return 0;
  }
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
