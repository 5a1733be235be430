// Tracked speed ratios: each is the time of one benchmark divided by the time of its baseline
// in the same run. tools/bench.sh prints them as "ratio NAME = X".
#pragma once

#include <string>
#include <vector>

namespace aegis::bench {

struct Ratio {
  std::string name, numerator, denominator;
};

inline std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> r;
  return r;
}

inline bool AddRatio(std::string name, std::string numerator, std::string denominator) {
  Ratios().push_back({std::move(name), std::move(numerator), std::move(denominator)});
  return true;
}

}  // namespace aegis::bench

#define AEGIS_BENCH_CAT_(a, b) a##b
#define AEGIS_BENCH_CAT(a, b) AEGIS_BENCH_CAT_(a, b)
#define AEGIS_BENCH_RATIO(name, numerator, denominator)                              \
  static const bool AEGIS_BENCH_CAT(aegis_ratio_, __LINE__) =                        \
      ::aegis::bench::AddRatio(name, numerator, denominator)
