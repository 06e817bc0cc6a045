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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/baseline_reporter.h"
#include "bench/pseudo_random_file.h"
#include "boot/real_dos.h"
#include "dos/pc_description.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kFileBytes = 20ull << 20;
const std::string kBinaryDir = CDROM_BENCH_BINARY_DIR;

fs::path g_scratch;
std::string g_floppy;
double g_resident_bytes = 0;
double g_copy_pc_seconds = 0;

fs::path image() { return g_scratch / "disc.iso"; }

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

bool makePc() {
  const fs::path tree = g_scratch / "tree";
  fs::create_directories(tree);
  bench::writePseudoRandomFile(tree / "BIG.BIN", kFileBytes);
  const bool made = support::runProgram({"genisoimage", "-quiet", "-o", image().string(), tree.string()}).ok();
  fs::remove_all(tree);
  fs::create_directories(g_scratch / "floppy");
  fs::create_directories(g_scratch / "hdd" / "CDROM");
  std::error_code e;
  fs::copy_file(kBinaryDir + "/driver/VEL001.SYS", g_scratch / "hdd/CDROM/VEL001.SYS", e);
  fs::copy_file(kBinaryDir + "/cdext/VELCDX.COM", g_scratch / "hdd/CDROM/VELCDX.COM", e);
  fs::copy_file(kBinaryDir + "/tests/dos_programs/FREEMEM.COM", g_scratch / "hdd/FREEMEM.COM", e);
  writeText(g_scratch / "hdd/CONFIG.SYS", "DEVICE=C:\\CDROM\\VEL001.SYS /D:VELCD001\r\nLASTDRIVE=Z\r\n");
  writeText(g_scratch / "pc.toml", "[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n[card]\nport = 0x300\n");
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
  fs::remove(g_scratch / "hdd/BIG.BIN");
  writeText(g_scratch / "hdd/AUTOEXEC.BAT", "@ECHO OFF\r\n" + autoexec);
  support::Result<dos::PcDescription> d = dos::loadPcDescription((g_scratch / "pc.toml").string());
  if (!d.ok()) return run;
  sim::MachineConfig config;
  sim::DiscOpenResult disc = sim::openDiscImage(image().string());
  if (!disc.ok()) return run;
  config.disc = std::move(disc.disc);
  sim::Machine machine(config);
  boot::RealDos pc(machine.pc(), *d);
  if (!pc.prepare(g_floppy).ok()) return run;
  for (const std::string& line : lines) pc.typeLine(line);
  const uint64_t pc_start = machine.pc().clock().nowNs();
  const double start = processSeconds();
  run.ok = pc.run({600'000'000'000ull, 300'000}).reachedShell();
  run.cpuSeconds = processSeconds() - start;
  run.pcSeconds = static_cast<double>(machine.pc().clock().nowNs() - pc_start) * 1e-9;
  run.screen = pc.screen().transcript();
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
  const fs::path out = g_scratch / "cat.out";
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
  const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
  if (!floppy || !fs::is_regular_file(floppy)) {
    std::printf("velcdx_bench left out: DOS_BOOT_FLOPPY names no DOS boot floppy image\n");
    return 0;
  }
  g_floppy = floppy;
  const support::Result<support::ScratchFolder> scratch =
      support::ScratchFolder::make("velcdx-bench", support::ScratchFolder::Removal::alsoAtExitAndSignal);
  if (!scratch.ok()) {
    std::fprintf(stderr, "%s\n", scratch.error().c_str());
    return 2;
  }
  g_scratch = scratch->path();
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
