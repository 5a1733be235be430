// Runs every benchmark, then prints each tracked figure: a ratio from the medians of its two
// benchmarks, a counter figure from the median of its counter.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Ratios.h"

namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: scripts read the output of tools/bench.sh.
  CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Benchmarks with arguments are told apart by them: "BM_StressFrame/4000".
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      if (r.error_occurred) continue;
      const double t = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name != "median") continue;
        medians[name] = t;
        for (const auto& [key, c] : r.counters) medians[name + "#" + key] = c.value;
      } else {
        samples[name].push_back(t);
        for (const auto& [key, c] : r.counters) samples[name + "#" + key].push_back(c.value);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool Median(const std::string& name, double& out) const {
    if (auto it = medians.find(name); it != medians.end()) {
      out = it->second;
      return true;
    }
    auto it = samples.find(name);
    if (it == samples.end() || it->second.empty()) return false;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    out = v[v.size() / 2];
    return true;
  }

  std::map<std::string, double> medians;
  std::map<std::string, std::vector<double>> samples;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& r : aegis::bench::Ratios()) {
    if (!r.counter.empty()) {
      double value = 0;
      if (reporter.Median(r.numerator + "#" + r.counter, value))
        std::printf("ratio %s = %.3f\n", r.name.c_str(), value);
      continue;
    }
    double num = 0, den = 0;
    if (!reporter.Median(r.numerator, num) || !reporter.Median(r.denominator, den)) continue;
    if (!r.offset.empty()) {
      double base = 0;
      if (!reporter.Median(r.offset, base)) continue;
      num -= base;
      den -= base;
    }
    if (den <= 0) continue;  // filtered out of this run
    std::printf("ratio %s = %.3f\n", r.name.c_str(), num / den * r.scale);
  }
  return 0;
}
