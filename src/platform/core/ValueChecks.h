// Range checks for Object::CheckValues: one problem line per value outside what the engine and
// game can run with (a solver asked for two billion passes hangs; a zero radius divides by 0).
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace aegis {

// `low` is excluded when `lowOpen` (a radius must be more than 0, a count may be 1).
inline void CheckRange(std::vector<std::string>& problems, const char* field, double value,
                       double low, double high, bool lowOpen = false) {
  const bool below = lowOpen ? !(value > low) : !(value >= low);
  if (std::isfinite(value) && !below && value <= high) return;
  auto text = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  problems.push_back(std::string(field) + ": " + text(value) + " is outside " +
                     (lowOpen ? "(" : "[") + text(low) + ", " + text(high) + "]");
}

}  // namespace aegis
