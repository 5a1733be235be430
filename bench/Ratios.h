// Tracked figures. A ratio is the time of one benchmark divided by the time of its baseline in
// the same run; a counter figure is a ratio a benchmark measures itself (say, simulated seconds
// per wall second) and reports as a user counter. tools/bench.sh prints both as "ratio NAME = X"
// from the medians over repetitions.
#pragma once

#include <string>
#include <vector>

namespace aegis::bench {

struct Ratio {
  std::string name, numerator, denominator;
  double scale = 1.0;  // the ratio is multiplied by this (say, per-item costs of two sizes)
  // Non-empty: subtracted from both sides first, so the ratio compares marginal costs.
  std::string offset;
  // Non-empty: the figure is this counter of benchmark `numerator` (`denominator` unused).
  std::string counter;
};

inline std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> r;
  return r;
}

inline bool AddRatio(std::string name, std::string numerator, std::string denominator,
                     double scale = 1.0, std::string offset = {}) {
  Ratios().push_back({std::move(name),
                      std::move(numerator),
                      std::move(denominator),
                      scale,
                      std::move(offset),
                      {}});
  return true;
}

inline bool AddCounter(std::string name, std::string benchmark, std::string counter) {
  Ratios().push_back({std::move(name), std::move(benchmark), {}, 1.0, {}, std::move(counter)});
  return true;
}

}  // namespace aegis::bench

#define AEGIS_BENCH_CAT_(a, b) a##b
#define AEGIS_BENCH_CAT(a, b) AEGIS_BENCH_CAT_(a, b)
#define AEGIS_BENCH_RATIO(name, numerator, denominator)       \
  static const bool AEGIS_BENCH_CAT(aegis_ratio_, __LINE__) = \
      ::aegis::bench::AddRatio(name, numerator, denominator)
// (numerator - offset) / (denominator - offset) * scale
#define AEGIS_BENCH_MARGINAL_RATIO(name, numerator, denominator, offset, scale) \
  static const bool AEGIS_BENCH_CAT(aegis_ratio_, __LINE__) =                   \
      ::aegis::bench::AddRatio(name, numerator, denominator, scale, offset)
// The figure `name` is user counter `counter` of benchmark `benchmark`.
#define AEGIS_BENCH_COUNTER(name, benchmark, counter)           \
  static const bool AEGIS_BENCH_CAT(aegis_counter_, __LINE__) = \
      ::aegis::bench::AddCounter(name, benchmark, counter)
