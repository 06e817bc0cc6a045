// Reading a generated 8 MiB data disc with READ LONG of 32 cooked sectors a
// request, through the host build of the driver and through VEL001.SYS on
// the emulated real-mode processor, by programmed I/O and by DMA. The
// drive's timing model is instant: the figures are the host cost of each
// path, and the file's cost over the host build's is the emulator's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/request_client.h"
#include "protocol/cd_format.h"
#include "host/host_driver.h"
#include "host/binary_driver.h"
#include "sim/disc/generated_disc.h"
#include "sim/devices/machine.h"

namespace {

constexpr uint32_t kDiscSectors = 8u * 1024 * 1024 / cd::kCookedSectorBytes;
constexpr uint16_t kSectorsPerRequest = 32;
constexpr platform::FarPtr kBuffer = {0x0000, 0x1000};

const std::vector<uint8_t>& driverFile() {
  static const hostplatform::DriverFile file =
      hostplatform::readDriverFile(hostplatform::builtDriverFilePath(CDROM_BENCH_BINARY_DIR));
  return file.bytes;
}

void readWholeDisc(benchmark::State& state, bool binary, const std::string& switches, int cardDma) {
  if (binary && driverFile().empty()) {
    state.SkipWithError("VEL001.SYS not built");
    return;
  }
  sim::MachineConfig config;
  config.timingInstant = true;
  config.dmaChannel = cardDma;
  config.disc = sim::GeneratedDisc::dataDisc(kDiscSectors);
  sim::Machine machine(config);
  std::unique_ptr<hostplatform::LoadedDriver> driver;
  if (binary)
    driver = std::make_unique<hostplatform::BinaryDriver>(machine.pc(), driverFile());
  else
    driver = std::make_unique<hostplatform::LoadedDriver>(machine.pc());
  hostplatform::RequestClient client(*driver);
  (void)client.init("C:\\CDROM\\VEL001.SYS " + switches);
  for (auto _ : state) {
    for (uint32_t s = 0; s < kDiscSectors; s += kSectorsPerRequest) {
      if (client.readLong(s, kSectorsPerRequest, kBuffer) != driver::kStatusDone) {
        state.SkipWithError("READ LONG failed");
        return;
      }
    }
    benchmark::DoNotOptimize(machine.pc().memory().data()[0x10000]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDiscSectors * cd::kCookedSectorBytes);
}

void BM_HostBuildPio(benchmark::State& state) { readWholeDisc(state, false, "/X:S", 3); }
void BM_DriverFilePio(benchmark::State& state) { readWholeDisc(state, true, "/X:S", 3); }
void BM_HostBuildDma16(benchmark::State& state) { readWholeDisc(state, false, "/X:5", 5); }
void BM_DriverFileDma16(benchmark::State& state) { readWholeDisc(state, true, "/X:5", 5); }

BENCHMARK(BM_HostBuildPio)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverFilePio)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostBuildDma16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverFileDma16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
