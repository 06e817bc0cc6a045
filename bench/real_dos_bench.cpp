// The processor's boot mode against its driver-call mode, and a real DOS's
// start-up, in one run:
//
// - a loop of 200,000 short blocks (`loop $` turns) as a far call in
//   driver-call mode and as a run in boot mode, where every block also
//   moves virtual time and checks the run's limit: the difference per block
//   is what the boot mode's time accounting costs;
// - the start-up of a PC under the real DOS kernel and shell of the boot
//   floppy DOS_BOOT_FLOPPY names (drive images made, kernel started, up to
//   the shell waiting at its prompt), in wall-clock time, against the block
//   loop in driver-call mode as the same run's yardstick. Without the image
//   it is left out.
//
// After the usual table the program prints the figures that matter: ns per
// block in each mode and their difference, and the start-up in ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/baseline_reporter.h"
#include "bench/real_dos_pc.h"
#include "sim/bios/pc_bios.h"
#include "sim/cpu/realmode_cpu.h"
#include "sim/devices/machine.h"

namespace {

constexpr uint32_t kLoopTurns = 200000;
constexpr uint16_t kCodeSegment = 0x1000;
// mov ecx,N / l: loop l (with a 32-bit count, one block a turn) / then the end.
const uint8_t kLoop[] = {0x66, 0xB9, kLoopTurns & 0xFF, (kLoopTurns >> 8) & 0xFF, (kLoopTurns >> 16) & 0xFF, 0x00,
                         0x67, 0xE2, 0xFD};
constexpr uint8_t kRetf = 0xCB;
const uint8_t kStop[] = {0xCD, 0x19};  // int 19h: the BIOS ends the run

void loadLoop(sim::Pc& pc, sim::RealModeCpu& cpu, bool boot) {
  std::vector<uint8_t> code(std::begin(kLoop), std::end(kLoop));
  if (boot) {
    code.insert(code.end(), std::begin(kStop), std::end(kStop));
  } else {
    code.push_back(kRetf);
  }
  pc.memory().writeBlock(sim::linearAddress(kCodeSegment, 0), code.data(), code.size());
  cpu.codeChanged(sim::linearAddress(kCodeSegment, 0), static_cast<uint32_t>(code.size()));
}

void BM_BlockLoopDriverCalls(benchmark::State& state) {
  auto pc = std::make_unique<sim::Pc>();
  sim::RealModeCpu cpu(*pc);
  loadLoop(*pc, cpu, false);
  for (auto _ : state) {
    sim::RealModeRegisters r;
    sim::FarCallResult result = cpu.farCall(kCodeSegment, 0, r);
    if (!result.ok()) state.SkipWithError("the loop did not return");
  }
}
BENCHMARK(BM_BlockLoopDriverCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlockLoopBootMode(benchmark::State& state) {
  auto pc = std::make_unique<sim::Pc>();
  sim::RealModeCpu cpu(*pc, sim::CpuMode::boot);
  sim::PcBios bios(*pc, cpu);
  loadLoop(*pc, cpu, true);
  for (auto _ : state) {
    sim::RealModeRegisters r;
    r.ss = 0x2000;
    uint16_t cs = kCodeSegment, ip = 0;
    sim::FarCallResult result = cpu.run(cs, ip, r, sim::BootRunLimits{});
    if (result.stop != sim::CpuStop::serverStopped) state.SkipWithError("the loop did not end at int 19h");
  }
}
BENCHMARK(BM_BlockLoopBootMode)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* g_floppy = nullptr;

void BM_RealDosStartToPrompt(benchmark::State& state) {
  const support::Result<bench::ScratchPc> scratch = bench::ScratchPc::make("real-dos-bench");
  if (!scratch.ok()) {
    state.SkipWithError(scratch.error().c_str());
    return;
  }
  for (auto _ : state) {
    sim::Machine machine;
    support::Result<std::unique_ptr<boot::RealDos>> pc = bench::startDos(machine.pc(), scratch->description(), g_floppy);
    if (!pc.ok()) {
      state.SkipWithError("the boot floppy could not be used");
      break;
    }
    if (!pc.value()->run().reachedShell()) state.SkipWithError("the kernel did not reach the shell");
  }
}

}  // namespace

int main(int argc, char** argv) {
  g_floppy = bench::bootFloppyOrLeftOut("BM_RealDosStartToPrompt");
  if (g_floppy)
    benchmark::RegisterBenchmark("BM_RealDosStartToPrompt", BM_RealDosStartToPrompt)->Unit(benchmark::kMillisecond)->UseRealTime();
  bench::BaselineReporter reporter(
      "BM_BlockLoopDriverCalls", "Per block (200,000 blocks a loop), and the real DOS start-up:",
      [](const std::string& name, double ms, double baseline_ms) {
        const double base_ns = baseline_ms * 1e6 / kLoopTurns;
        if (name.rfind("BM_BlockLoopBootMode", 0) == 0) {
          const double ns = ms * 1e6 / kLoopTurns;
          std::printf("  driver-call mode %.1f ns a block, boot mode %.1f ns: time accounting %.1f ns a block (x%.2f)\n", base_ns, ns,
                      ns - base_ns, ns / base_ns);
        } else {
          std::printf("  %s: %.0f ms (x%.0f the driver-call block loop)\n", name.c_str(), ms, ms / baseline_ms);
        }
      });
  return bench::runBenchmarks(argc, argv, reporter);
}
