// VELCDX.COM under the real FreeDOS kernel (DOS_BOOT_FLOPPY), in one run:
//
// - what stays resident with the default sector buffers, in bytes, from
//   DOS's largest free block before and after loading (FREEMEM.COM, the
//   tests' program), not from the program's own report;
// - the host processor time of `COPY D:\BIG.BIN C:\` of a 20 MiB file with
//   the drive's real timing (about 70 s of the PC's time at double speed),
//   as the run's processor time with the COPY less the same run without it;
// - against `cdrom-sim --binary VEL001.SYS cat /BIG.BIN` of the same image
//   (the whole process's processor time), the baseline.
//
// After the usual table it prints the resident bytes, the COPY's time and
// the PC's time it took, and the COPY's ratio to the cat.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/baseline_reporter.h"
#include "bench/big_file_disc.h"
#include "bench/real_dos_pc.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kFileBytes = 20ull << 20;
const std::string kBinaryDir = CDROM_BENCH_BINARY_DIR;

const bench::ScratchPc* g_pc = nullptr;
std::string g_floppy;
double g_resident_bytes = 0;
double g_copy_pc_seconds = 0;

fs::path image() { return g_pc->root() / "disc.iso"; }

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

bool makePc() {
  const bool made = bench::makeBigFileDisc(image(), kFileBytes);
  const fs::path hdd = g_pc->hdd();
  fs::create_directories(hdd / "CDROM");
  std::error_code e;
  fs::copy_file(kBinaryDir + "/driver/VEL001.SYS", hdd / "CDROM/VEL001.SYS", e);
  fs::copy_file(kBinaryDir + "/cdext/VELCDX.COM", hdd / "CDROM/VELCDX.COM", e);
  fs::copy_file(kBinaryDir + "/tests/dos_programs/FREEMEM.COM", hdd / "FREEMEM.COM", e);
  writeText(hdd / "CONFIG.SYS", "DEVICE=C:\\CDROM\\VEL001.SYS /D:VELCD001\r\nLASTDRIVE=Z\r\n");
  return made && !e;
}

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
  bool ok = false;
  std::string screen;
  double cpuSeconds = 0;  // of the PC's run alone
  double pcSeconds = 0;   // the PC's own time it took
};

// The PC started with AUTOEXEC.BAT's lines and the lines typed.
Run runPc(const std::string& autoexec, const std::vector<std::string>& lines) {
  Run run;
  fs::remove(g_pc->hdd() / "BIG.BIN");
  writeText(g_pc->hdd() / "AUTOEXEC.BAT", "@ECHO OFF\r\n" + autoexec);
  sim::MachineConfig config;
  sim::DiscOpenResult disc = sim::openDiscImage(image().string());
  if (!disc.ok()) return run;
  config.disc = std::move(disc.disc);
  sim::Machine machine(config);
  support::Result<std::unique_ptr<boot::RealDos>> pc = bench::startDos(machine.pc(), g_pc->description(), g_floppy, lines);
  if (!pc.ok()) return run;
  const uint64_t pc_start = machine.pc().clock().nowNs();
  const double start = processSeconds();
  run.ok = pc.value()->run({600'000'000'000ull, 300'000}).reachedShell();
  run.cpuSeconds = processSeconds() - start;
  run.pcSeconds = static_cast<double>(machine.pc().clock().nowNs() - pc_start) * 1e-9;
  run.screen = pc.value()->screen().transcript();
  return run;
}

void BM_ResidentBytes(benchmark::State& state) {
  for (auto _ : state) {
    const Run run = runPc("", {"FREEMEM", "C:\\CDROM\\VELCDX.COM /D:VELCD001 /L:D", "FREEMEM"});
    std::vector<unsigned> blocks;
    const std::regex line("C:\\\\>FREEMEM\r\n([0-9A-F]{4})");
    for (std::sregex_iterator it(run.screen.begin(), run.screen.end(), line), end; it != end; ++it)
      blocks.push_back(static_cast<unsigned>(std::stoul((*it)[1].str(), nullptr, 16)));
    if (!run.ok || blocks.size() != 2) {
      state.SkipWithError("FREEMEM did not answer twice");
      return;
    }
    g_resident_bytes = (blocks[0] - blocks[1]) * 16.0;
    state.SetIterationTime(run.cpuSeconds);
  }
  state.counters["resident_bytes"] = g_resident_bytes;
}

void BM_CopyUnderRealKernel(benchmark::State& state) {
  const std::string autoexec = "C:\\CDROM\\VELCDX.COM /D:VELCD001 /L:D\r\n";
  for (auto _ : state) {
    const Run without = runPc(autoexec, {"ECHO ready"});
    const Run with = runPc(autoexec, {"COPY D:\\BIG.BIN C:\\", "ECHO ready"});
    if (!without.ok || !with.ok || with.screen.find("D:\\BIG.BIN => C:\\BIG.BIN") == std::string::npos) {
      state.SkipWithError("the COPY did not run");
      return;
    }
    g_copy_pc_seconds = with.pcSeconds - without.pcSeconds;
    state.SetIterationTime(with.cpuSeconds > without.cpuSeconds ? with.cpuSeconds - without.cpuSeconds : 0);
  }
  state.counters["pc_seconds"] = g_copy_pc_seconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_CdromSimCat(benchmark::State& state) {
  const fs::path out = g_pc->root() / "cat.out";
  for (auto _ : state) {
    const support::ProgramRun run = support::runProgram({kBinaryDir + "/tools/cdrom-sim", "--binary", kBinaryDir + "/driver/VEL001.SYS",
                                                         "--disc", image().string(), "cat", "/BIG.BIN", "--out", out.string()});
    if (!run.ok()) {
      state.SkipWithError("cdrom-sim cat failed");
      return;
    }
    state.SetIterationTime(run.cpuSeconds);
  }
  std::error_code e;
  if (fs::file_size(out, e) != kFileBytes) state.SkipWithError("the output is not the whole file");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

}  // namespace

int main(int argc, char** argv) {
  const char* floppy = bench::bootFloppyOrLeftOut("velcdx_bench");
  if (!floppy) return 0;
  g_floppy = floppy;
  const support::Result<bench::ScratchPc> pc = bench::ScratchPc::make("velcdx-bench", "[card]\nport = 0x300\n");
  if (!pc.ok()) {
    std::fprintf(stderr, "%s\n", pc.error().c_str());
    return 2;
  }
  g_pc = &pc.value();
  if (!makePc()) {
    std::fprintf(stderr, "velcdx_bench: the disc or the PC's files could not be made\n");
    return 1;
  }
  benchmark::RegisterBenchmark("BM_CdromSimCat", BM_CdromSimCat)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
  benchmark::RegisterBenchmark("BM_CopyUnderRealKernel", BM_CopyUnderRealKernel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
  benchmark::RegisterBenchmark("BM_ResidentBytes", BM_ResidentBytes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
  bench::BaselineReporter reporter(
      "BM_CdromSimCat",
      "VELCDX.COM (targets: 16 KB resident or less with the default buffers; the 20 MiB COPY under 1 s of processor time):",
      [](const std::string& name, double ms, double cat_ms) {
        if (name.rfind("BM_CopyUnderRealKernel", 0) == 0)
          std::printf("  COPY of 20 MiB under the real kernel: %.0f ms of processor time for %.1f s of the PC's time, %.2fx the cdrom-sim cat (%.0f ms)\n",
                      ms, g_copy_pc_seconds, ms / cat_ms, cat_ms);
        else if (name.rfind("BM_ResidentBytes", 0) == 0)
          std::printf("  resident: %.0f bytes, from DOS's free memory before and after loading\n", g_resident_bytes);
      });
  return bench::runBenchmarks(argc, argv, reporter);
}
