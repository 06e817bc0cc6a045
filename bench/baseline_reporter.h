// Google Benchmark's console report followed by each benchmark's time set
// against one baseline measured in the same run (a plain read, cp), so that
// the figure that matters survives a loaded machine. With repetitions the
// medians are set against each other.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/median_times.h"

namespace bench {

class BaselineReporter : public benchmark::ConsoleReporter {
 public:
  // `baseline` is the benchmark's function name ("BM_Cp", without the
  // "/real_time" its row may show); `line` prints one
  // benchmark's row from its name, its time and the baseline's time (ms).
  using Line = std::function<void(const std::string& name, double ms, double baseline_ms)>;
  BaselineReporter(std::string baseline, std::string heading, Line line)
      : baseline_(std::move(baseline)), heading_(std::move(heading)), line_(std::move(line)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    times_.add(runs);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = times_.ms(baseline_);
    std::printf("\n%s\n", heading_.c_str());
    // Said, so that a summary never goes missing without a word.
    if (base <= 0) {
      std::printf("  none: the baseline %s did not run\n", baseline_.c_str());
      return;
    }
    const int reps = times_.repetitions(baseline_);
    if (reps > 1) std::printf("(medians of %d repetitions)\n", reps);
    for (const std::string& name : times_.names())
      if (name != baseline_) line_(name, times_.ms(name), base);
  }

 private:
  std::string baseline_;
  std::string heading_;
  Line line_;
  MedianTimes times_;
};

// Initialises the library, runs the benchmarks asked for with `reporter`.
inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
