// The host build of the driver and VEL001.SYS on the emulated real-mode
// processor, side by side in one run, on a drive with its real timing: a
// 30,000-sector data disc read with READ LONG of 32 sectors a request, cooked
// and raw, by programmed I/O and by DMA on a byte and a word channel; the
// table of contents of a 99-track disc as the CD-ROM extension program reads
// it (disk information, volume size, every track); and INIT. The drive's time
// is virtual, so what is measured is the host cost of each path; after the
// usual table the program prints, for each path, the file's cost per sector
// (or per operation) beside the host build's and the ratio of the two.
//
// Each read runs twice: on the generated disc, whose sectors are made as
// the drive reads them (a cost both builds pay alike, which flattens their
// ratio), and on the same disc with its sectors computed ahead ("_ahead"),
// where the ratio is the driver's and the processor's alone.
//
// --sectors=N reads N sectors instead (a quicker look); --driver=FILE runs
// another build of VEL001.SYS than the tree's; --no-fast-forward
// runs every idle turn of the driver's poll loops (sim::Pc::readBiosTicks);
// Google Benchmark's own flags apply as usual, e.g.
// --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/binary_driver.h"
#include "host/host_driver.h"
#include "host/request_client.h"
#include "protocol/cd_format.h"
#include "bench/median_times.h"
#include "sim/devices/machine.h"
#include "sim/disc/cached_disc.h"
#include "sim/disc/generated_disc.h"

namespace {

uint32_t g_sectors = 30000;
std::string g_driver_path = hostplatform::builtDriverFilePath(CDROM_BENCH_BINARY_DIR);
bool g_fast_forward = true;
constexpr uint16_t kSectorsPerRequest = 32;
constexpr dosdev::FarPtr kBuffer = {0x0000, 0x1000};
constexpr int kTocTracks = 99;
constexpr uint32_t kTocTrackFrames = 2000;

enum class Build { host, file };
const char* buildName(Build b) { return b == Build::host ? "host" : "file"; }
constexpr Build kBuilds[] = {Build::host, Build::file};

const std::vector<uint8_t>& driverFile() {
  static const std::vector<uint8_t> bytes = [] {
    support::Result<std::vector<uint8_t>> file = hostplatform::readDriverFile(g_driver_path);
    return file.ok() ? std::move(file).value() : std::vector<uint8_t>{};
  }();
  return bytes;
}

// A PC with the card on `cardDma`, a disc, and one build of the driver.
struct Rig {
  Rig(Build build, std::shared_ptr<sim::Disc> disc, int cardDma) {
    sim::MachineConfig config;
    config.dmaChannel = cardDma;
    config.disc = std::move(disc);
    machine = std::make_unique<sim::Machine>(config);
    machine->pc().setFastForward(g_fast_forward);
    if (build == Build::file)
      driver = std::make_unique<hostplatform::BinaryDriver>(machine->pc(), driverFile());
    else
      driver = std::make_unique<hostplatform::LoadedDriver>(machine->pc());
    client = std::make_unique<hostplatform::RequestClient>(*driver);
  }
  std::unique_ptr<sim::Machine> machine;
  std::unique_ptr<hostplatform::LoadedDriver> driver;
  std::unique_ptr<hostplatform::RequestClient> client;
};

bool fileMissing(benchmark::State& state, Build build) {
  if (build == Build::file && driverFile().empty()) {
    state.SkipWithError("VEL001.SYS not built");
    return true;
  }
  return false;
}

std::shared_ptr<sim::Disc> dataDisc() {
  static std::shared_ptr<sim::Disc> disc = sim::GeneratedDisc::dataDisc(g_sectors);
  return disc;
}

std::shared_ptr<sim::Disc> dataDiscAhead() {
  static std::shared_ptr<sim::Disc> disc = std::make_shared<sim::CachedDisc>(*dataDisc());
  return disc;
}

std::shared_ptr<sim::Disc> tocDisc() {
  static std::shared_ptr<sim::Disc> disc = sim::GeneratedDisc::audioDisc(kTocTracks, kTocTrackFrames);
  return disc;
}

struct ReadPath {
  const char* name;
  const char* switches;
  int cardDma;
  hostplatform::ReadMode mode;
};

void readWholeDisc(benchmark::State& state, Build build, ReadPath path, bool ahead) {
  if (fileMissing(state, build)) return;
  Rig rig(build, ahead ? dataDiscAhead() : dataDisc(), path.cardDma);
  (void)rig.client->init(std::string("C:\\CDROM\\VEL001.SYS ") + path.switches);
  for (auto _ : state) {
    for (uint32_t s = 0; s < g_sectors; s += kSectorsPerRequest) {
      const uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(kSectorsPerRequest, g_sectors - s));
      const uint16_t status = rig.client->readLong(s, count, kBuffer, hostplatform::Addressing::hsg, path.mode);
      if (status != dosdev::kStatusDone) {
        state.SkipWithError("READ LONG failed");
        return;
      }
    }
    benchmark::DoNotOptimize(rig.machine->pc().memory().data()[0x10000]);
  }
  state.counters["sectors"] = g_sectors;
}

// Disk information, the volume size and every track's start, on a driver
// that has just been loaded: the first query scans the lead-in.
void readToc(benchmark::State& state, Build build) {
  if (fileMissing(state, build)) return;
  std::unique_ptr<Rig> rig;
  for (auto _ : state) {
    state.PauseTiming();
    rig.reset();
    rig = std::make_unique<Rig>(build, tocDisc(), 3);
    (void)rig->client->init("C:\\CDROM\\VEL001.SYS");
    state.ResumeTiming();
    hostplatform::IoctlAnswer disk = rig->client->ioctlInput({10, 0, 0, 0, 0, 0, 0});
    (void)rig->client->ioctlInput({8, 0, 0, 0, 0});
    if (disk.status != dosdev::kStatusDone || disk.block[2] != kTocTracks) {
      state.SkipWithError("no table of contents");
      return;
    }
    for (int t = 1; t <= kTocTracks; ++t) {
      if (rig->client->ioctlInput({11, static_cast<uint8_t>(t), 0, 0, 0, 0, 0}).status != dosdev::kStatusDone) {
        state.SkipWithError("track information failed");
        return;
      }
    }
  }
}

void init(benchmark::State& state, Build build) {
  if (fileMissing(state, build)) return;
  std::unique_ptr<Rig> rig;
  for (auto _ : state) {
    state.PauseTiming();
    rig.reset();
    rig = std::make_unique<Rig>(build, dataDisc(), 3);
    state.ResumeTiming();
    if (rig->client->init("C:\\CDROM\\VEL001.SYS /D:MSCD001 /V").breakAddress.offset == 0) {
      state.SkipWithError("INIT failed");
      return;
    }
  }
}

const ReadPath kReadPaths[] = {
    {"cooked_pio", "/X:S", 3, hostplatform::ReadMode::cooked},
    {"cooked_dma1", "/X:1", 1, hostplatform::ReadMode::cooked},
    {"cooked_dma5", "/X:5", 5, hostplatform::ReadMode::cooked},
    {"raw_pio", "/X:S", 3, hostplatform::ReadMode::raw},
    {"raw_dma1", "/X:1", 1, hostplatform::ReadMode::raw},
    {"raw_dma5", "/X:5", 5, hostplatform::ReadMode::raw},
};

void registerAll() {
  auto add = [](const std::string& name, auto run) {
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  // Each path on both builds one after the other, so that both see the
  // machine in the same state of load.
  for (bool ahead : {false, true}) {
    for (const ReadPath& path : kReadPaths) {
      for (Build build : kBuilds)
        add(std::string(path.name) + (ahead ? "_ahead/" : "/") + buildName(build),
            [build, path, ahead](benchmark::State& s) { readWholeDisc(s, build, path, ahead); });
    }
  }
  for (Build build : kBuilds)
    add(std::string("toc99/") + buildName(build), [build](benchmark::State& s) { readToc(s, build); });
  for (Build build : kBuilds)
    add(std::string("init/") + buildName(build), [build](benchmark::State& s) { init(s, build); });
}

// The usual console table, then one line per path: host build and file side
// by side (µs per sector for the reads, ms per operation otherwise) and
// their ratio. With repetitions the medians are compared.
class SideBySideReporter : public benchmark::ConsoleReporter {
 public:
  SideBySideReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    times_.add(runs);
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nVEL001.SYS against the host build, medians (targets for the host build: under 3 us a sector"
                " on every read path; the ratios are reported, not targets)\n");
    std::printf("  %-18s %-10s %12s %12s %8s\n", "path", "unit", "host build", "VEL001.SYS", "ratio");
    std::vector<std::string> paths;
    for (const char* suffix : {"", "_ahead"})
      for (const ReadPath& p : kReadPaths) paths.push_back(std::string(p.name) + suffix);
    paths.push_back("toc99");
    paths.push_back("init");
    for (const std::string& p : paths) {
      const double h = times_.ms(p + "/host");
      const double f = times_.ms(p + "/file");
      if (h <= 0 || f <= 0) continue;
      const bool perSector = p != "toc99" && p != "init";
      const double scale = perSector ? 1000.0 / g_sectors : 1.0;
      std::printf("  %-18s %-10s %12.3f %12.3f %7.1fx\n", p.c_str(), perSector ? "us/sector" : "ms", h * scale,
                  f * scale, f / h);
    }
  }

 private:
  bench::MedianTimes times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Our own flag first; the rest is Google Benchmark's.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--driver=", 9) == 0) {
      g_driver_path = argv[i] + 9;
      continue;
    }
    if (std::strcmp(argv[i], "--no-fast-forward") == 0) {
      g_fast_forward = false;
      continue;
    }
    if (std::strncmp(argv[i], "--sectors=", 10) == 0) {
      g_sectors = static_cast<uint32_t>(std::strtoul(argv[i] + 10, nullptr, 10));
      if (g_sectors == 0) {
        std::fprintf(stderr, "--sectors= needs a number of sectors\n");
        return 2;
      }
      continue;
    }
    args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  registerAll();
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  SideBySideReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
