// Each benchmark's real time (ms per iteration) as the median of its
// repetitions: the library's own median when it reports aggregates, else
// the median of the repetitions it reported, so that a summary never rests
// on whichever repetition happened to come last.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianTimes {
 public:
  using Run = benchmark::BenchmarkReporter::Run;

  // Keyed by the name the benchmark was registered under.
  void add(const std::vector<Run>& runs) {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0) continue;
      Times& t = times_[r.run_name.function_name];
      if (r.run_type == Run::RT_Iteration) t.repetitions.push_back(r.GetAdjustedRealTime());
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") t.median = r.GetAdjustedRealTime();
    }
  }

  // 0 when the benchmark did not run (or failed).
  double ms(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second.value();
  }
  int repetitions(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : static_cast<int>(it->second.repetitions.size());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& [name, t] : times_)
      if (t.value() > 0) n.push_back(name);
    return n;
  }

 private:
  struct Times {
    std::vector<double> repetitions;
    double median = 0;
    double value() const {
      if (median > 0) return median;
      if (repetitions.empty()) return 0;
      std::vector<double> v = repetitions;
      std::sort(v.begin(), v.end());
      const size_t n = v.size();
      return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
  };
  std::map<std::string, Times> times_;
};

}  // namespace bench
