// INSTALL.EXE on the demo PC under the real DOS kernel (DOS_BOOT_FLOPPY):
// typed as A:\INSTALL at the C:\> prompt, from the Enter that starts it to
// its first full screen (the desktop with the intro box), in the PC's own
// time and in the host's processor time; and the memory it takes from DOS
// then, the blocks of DOS's memory chain that its PSP owns (its program
// block with the heap it keeps, and its environment). Without the image, or
// without INSTALL.EXE on the distribution disk, it is left out.
//
// After the usual table the program prints the three figures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/real_dos_pc.h"
#include "boot/real_dos.h"
#include "dos/described_pc.h"
#include "dos/pc_description.h"
#include "sim/pc/clock.h"
#include "sim/pc/memory.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDistributionDisk = fs::path(CDROM_BENCH_BINARY_DIR) / "dist" / "floppy";
const fs::path kDemoPc = fs::path(CDROM_BENCH_SOURCE_DIR) / "install" / "demo";
constexpr const char* kFirstScreen = "This program will install the necessary";

double processorMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// DOS's memory control blocks in conventional memory: a paragraph with 'M'
// or 'Z', the owner's PSP at 1, the size in paragraphs at 3, the owner's
// name at 8 (DOS 4 and later). Sums what the PSP of the block named `name`
// owns, in bytes with the blocks' headers; 0 when there is no such block.
uint32_t bytesOwnedBy(const sim::Memory& memory, const char* name) {
  constexpr uint32_t kTopParagraph = 0xA000;
  const auto isBlock = [&](uint32_t paragraph) {
    const uint8_t kind = memory.read8(paragraph * 16);
    return kind == 'M' || kind == 'Z';
  };
  uint16_t psp = 0;
  for (uint32_t p = 0x60; p < kTopParagraph && psp == 0; ++p) {
    if (!isBlock(p)) continue;
    char owner_name[9] = {};
    for (int i = 0; i < 8; ++i) owner_name[i] = static_cast<char>(memory.read8(p * 16 + 8 + i));
    const uint16_t owner = memory.read16(p * 16 + 1);
    if (std::strncmp(owner_name, name, 8) == 0 && owner == p + 1) psp = owner;
  }
  if (psp == 0) return 0;
  uint32_t bytes = 0;
  for (uint32_t p = 0x60; p < kTopParagraph; ++p) {
    if (!isBlock(p) || memory.read16(p * 16 + 1) != psp) continue;
    const uint32_t size = memory.read16(p * 16 + 3);
    // A block's end is the next block's start, or the chain's end.
    if (memory.read8(p * 16) == 'Z' || isBlock(p + 1 + size)) bytes += (size + 1) * 16;
  }
  return bytes;
}

struct FirstScreen {
  bool shown = false;
  double pc_ms = 0;
  double cpu_ms = 0;
  uint32_t dos_bytes = 0;
};

FirstScreen runToFirstScreen(const char* floppy, const fs::path& root) {
  FirstScreen result;
  fs::remove_all(root);
  fs::copy(kDemoPc, root, fs::copy_options::recursive);
  fs::copy(kDistributionDisk, root / "floppy", fs::copy_options::recursive);
  support::Result<dos::PcDescription> d = dos::loadPcDescription((root / "pc.toml").string());
  if (!d.ok()) return result;
  dos::DescribedPc described(*d);
  sim::Pc& pc = described.pc().pc();
  support::Result<std::unique_ptr<boot::RealDos>> started_dos = bench::startDos(pc, *d, floppy, {"A:\\INSTALL"});
  if (!started_dos.ok()) return result;
  boot::RealDos& dos_pc = *started_dos.value();
  bool started = false;
  uint64_t start_ns = 0;
  double start_cpu_ms = 0;
  // Asked at each look at the keyboard once the line is typed: the first
  // look is the shell's, right after its Enter.
  bool quit = false;
  dos_pc.keyboard().setKeySource([&](uint16_t& key, bool) {
    if (!started) {
      started = true;
      start_ns = pc.clock().nowNs();
      start_cpu_ms = processorMs();
    } else if (!result.shown && dos_pc.screen().text().find(kFirstScreen) != std::string::npos) {
      result.shown = true;
      result.pc_ms = static_cast<double>(pc.clock().nowNs() - start_ns) / 1e6;
      result.cpu_ms = processorMs() - start_cpu_ms;
      result.dos_bytes = bytesOwnedBy(pc.memory(), "INSTALL");
    } else if (result.shown && !quit) {
      quit = true;
      key = 0x2D00;  // Alt-X: the run ends at the prompt again
      return true;
    }
    return false;
  });
  (void)dos_pc.run(sim::BootRunLimits{60'000'000'000ull, 60'000});
  fs::remove_all(root);
  return result;
}

FirstScreen last;

void BM_InstallExeToFirstScreen(benchmark::State& state) {
  const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
  const support::Result<support::ScratchFolder> scratch =
      support::ScratchFolder::make("install-exe-bench", support::ScratchFolder::Removal::alsoAtExitAndSignal);
  if (!scratch.ok()) {
    state.SkipWithError(scratch.error().c_str());
    return;
  }
  const fs::path root = scratch->path() / "pc";
  for (auto _ : state) {
    last = runToFirstScreen(floppy, root);
    if (!last.shown) {
      state.SkipWithError("INSTALL.EXE did not show its first screen");
      break;
    }
  }
  state.counters["pc_ms"] = last.pc_ms;
  state.counters["cpu_ms"] = last.cpu_ms;
  state.counters["dos_bytes"] = last.dos_bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::bootFloppyOrLeftOut("BM_InstallExeToFirstScreen")) return 0;
  if (!fs::is_regular_file(kDistributionDisk / "INSTALL.EXE")) {
    std::printf("BM_InstallExeToFirstScreen left out: %s has no INSTALL.EXE\n", kDistributionDisk.c_str());
    return 0;
  }
  benchmark::RegisterBenchmark("BM_InstallExeToFirstScreen", BM_InstallExeToFirstScreen)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (last.shown)
    std::printf("INSTALL.EXE from the Enter at C:\\> to its first full screen: %.0f ms of the PC's time, %.0f ms of "
                "the host's processor; it takes %u bytes (%.1f KB) of DOS's memory\n",
                last.pc_ms, last.cpu_ms, last.dos_bytes, last.dos_bytes / 1024.0);
  return 0;
}
