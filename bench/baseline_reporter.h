// Google Benchmark's console report followed by each benchmark's time set
// against one baseline measured in the same run (a plain read, cp), so that
// the figure that matters survives a loaded machine.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

class BaselineReporter : public benchmark::ConsoleReporter {
 public:
  // `baseline` is the run's name ("BM_Cp/real_time"); `line` prints one
  // benchmark's row from its name, its time and the baseline's time (ms).
  using Line = std::function<void(const std::string& name, double ms, double baseline_ms)>;
  BaselineReporter(std::string baseline, std::string heading, Line line)
      : baseline_(std::move(baseline)), heading_(std::move(heading)), line_(std::move(line)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
        ms_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto base = ms_.find(baseline_);
    if (base == ms_.end() || base->second <= 0) return;
    std::printf("\n%s\n", heading_.c_str());
    for (const auto& [name, ms] : ms_)
      if (name != base->first) line_(name, ms, base->second);
  }

 private:
  std::string baseline_;
  std::string heading_;
  Line line_;
  std::map<std::string, double> ms_;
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
