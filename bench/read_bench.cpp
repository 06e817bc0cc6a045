// Reading a 64 MiB data disc image through the driver, as the CD-ROM
// extension program does (READ LONG of 32 cooked sectors a request), by
// programmed I/O and by DMA, against reading the same file with plain
// buffered reads in the same run. The drive's timing model is instant, so
// what is measured is the host time of the simulated path: the request
// layer, the port protocol, the card and drive model and the image file.
// The image lives in a scratch folder that goes however the run ends.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/baseline_reporter.h"
#include "support/scratch_folder.h"
#include "host/request_client.h"
#include "protocol/cd_format.h"
#include "host/host_driver.h"
#include "sim/disc/disc_image.h"
#include "sim/devices/machine.h"

namespace {

constexpr uint32_t kImageSectors = 64u * 1024 * 1024 / cd::kCookedSectorBytes;
constexpr uint16_t kSectorsPerRequest = 32;
constexpr dosdev::FarPtr kBuffer = {0x0000, 0x1000};

// The image, written once per run by main.
std::string g_image_path;
const std::string& imagePath() { return g_image_path; }

void writeImage(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> sector(cd::kCookedSectorBytes);
  uint32_t x = 12345;
  for (uint32_t s = 0; s < kImageSectors; ++s) {
    for (auto& b : sector) {
      x = x * 1103515245u + 12345u;
      b = static_cast<char>(x >> 16);
    }
    out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
  }
}

void BM_PlainBufferedRead(benchmark::State& state) {
  std::vector<char> buffer(kSectorsPerRequest * cd::kCookedSectorBytes);
  for (auto _ : state) {
    FILE* f = std::fopen(imagePath().c_str(), "rb");
    size_t total = 0, n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
    std::fclose(f);
    benchmark::DoNotOptimize(total);
    if (total != kImageSectors * 2048ull) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImageSectors * cd::kCookedSectorBytes);
}

struct DriverOnPc {
  std::unique_ptr<sim::Machine> machine;
  std::unique_ptr<hostplatform::LoadedDriver> driver;
  std::unique_ptr<hostplatform::RequestClient> client;
};

DriverOnPc loadDriver(const std::string& switches, int cardDma) {
  support::Result<sim::OpenedDisc> disc = sim::openDiscImage(imagePath());
  sim::MachineConfig config;
  config.timingInstant = true;
  config.dmaChannel = cardDma;
  if (disc.ok()) config.disc = std::move(disc->disc);
  DriverOnPc d;
  d.machine = std::make_unique<sim::Machine>(config);
  d.driver = std::make_unique<hostplatform::LoadedDriver>(d.machine->pc());
  d.client = std::make_unique<hostplatform::RequestClient>(*d.driver);
  (void)d.client->init("C:\\CDROM\\VEL001.SYS " + switches);
  return d;
}

void readWholeDisc(benchmark::State& state, const std::string& switches, int cardDma) {
  DriverOnPc d = loadDriver(switches, cardDma);
  for (auto _ : state) {
    for (uint32_t s = 0; s < kImageSectors; s += kSectorsPerRequest) {
      uint16_t status = d.client->readLong(s, kSectorsPerRequest, kBuffer);
      if (status != dosdev::kStatusDone) {
        state.SkipWithError("READ LONG failed");
        return;
      }
    }
    benchmark::DoNotOptimize(d.machine->pc().memory().data()[0x10000]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImageSectors * cd::kCookedSectorBytes);
}

void BM_DriverReadLongPio(benchmark::State& state) { readWholeDisc(state, "/X:S", 3); }
void BM_DriverReadLongDma8(benchmark::State& state) { readWholeDisc(state, "/X:1", 1); }
void BM_DriverReadLongDma16(benchmark::State& state) { readWholeDisc(state, "/X:5", 5); }

BENCHMARK(BM_PlainBufferedRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverReadLongPio)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverReadLongDma8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverReadLongDma16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const support::Result<support::ScratchFolder> scratch =
      support::ScratchFolder::make("read-bench", support::ScratchFolder::Removal::alsoAtExitAndSignal);
  if (!scratch.ok()) {
    std::fprintf(stderr, "%s\n", scratch.error().c_str());
    return 2;
  }
  g_image_path = (scratch->path() / "disc.iso").string();
  writeImage(g_image_path);
  bench::BaselineReporter reporter(
      "BM_PlainBufferedRead",
      "Driver path against the plain buffered read of the same 64 MiB "
      "(targets: programmed I/O within 1.0x, DMA within 1.1x):",
      [](const std::string& name, double ms, double plain_ms) {
        std::printf("  %-34s %8.1f ms  %5.2fx\n", name.c_str(), ms, ms / plain_ms);
      });
  return bench::runBenchmarks(argc, argv, reporter);
}
