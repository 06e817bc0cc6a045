// Express Install's own-card scan of 16,256 ports on the simulated bus, as
// the installer runs it: with no card anywhere (every port read once), and
// with a card at the very top, found after the whole range and confirmed
// after its 200 ms wait (virtual time: the delay does not sleep here). What
// is measured is the host time of the installer's port loop, the bus and
// the card model.
#include <benchmark/benchmark.h>

#include <memory>

#include "dos/delay.h"
#include "dos/described_pc.h"
#include "install/detect/detection.h"
#include "install/sysfiles/system_file_tables.h"

namespace {

void scan(benchmark::State& state, const dos::PcDescription& description, uint16_t expected) {
  dos::setDelaySleeps(false);
  resetSystemFileTables();
  for (auto _ : state) {
    // A PC fresh from power-on each time: a confirmed card keeps its
    // drive's answer waiting, and would not identify itself again.
    state.PauseTiming();
    auto pc = std::make_unique<dos::DescribedPc>(description);
    dos::boot(&pc->dos());
    state.ResumeTiming();
    const uint16_t port = detectCDROMIOaddr();
    if (port != expected) state.SkipWithError("the scan found the wrong port");
    benchmark::DoNotOptimize(port);
    state.PauseTiming();
    dos::boot(nullptr);
    pc.reset();
    state.ResumeTiming();
  }
  state.counters["ports"] = benchmark::Counter(16256.0 * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void BM_OwnCardScanNoCard(benchmark::State& state) { scan(state, dos::PcDescription{}, 0); }

void BM_OwnCardScanCardAtTheTop(benchmark::State& state) {
  dos::PcDescription d;
  dos::CardDescription card;
  card.port = 0xFFFC;
  card.address_bits = 16;
  d.cards.push_back(card);
  scan(state, d, 0xFFFC);
}

BENCHMARK(BM_OwnCardScanNoCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnCardScanCardAtTheTop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
