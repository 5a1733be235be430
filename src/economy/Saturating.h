// Balances are ints; sums of two of them, or a balance times a factor, clamp at the int range
// instead of wrapping round.
#pragma once

#include <cstdint>
#include <limits>

namespace aegis {

inline int ClampToInt(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}
inline int SaturatingAdd(int a, std::int64_t b) { return ClampToInt(std::int64_t{a} + b); }

}  // namespace aegis
