/*
 * Turns a frame-time summary into one line of JSON.
 */
#include "devtools/FramesEvent.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace aegis {

std::string FramesEventLine(const FrameTimeSummary& f) {
  // Keeps two decimals: 16.6667 becomes 16.67.
  const auto ms = [](double v) { return std::round(v * 100.0) / 100.0; };
  // The ordered type keeps the fields in the order written here; the plain json type would sort
  // them by name.
  const nlohmann::ordered_json line = {{"event", "frames"},
                                       {"count", f.count},
                                       {"work_p50_ms", ms(f.workP50)},
                                       {"work_p99_ms", ms(f.workP99)},
                                       {"interval_p50_ms", ms(f.intervalP50)},
                                       {"interval_p99_ms", ms(f.intervalP99)}};
  return line.dump();
}

}  // namespace aegis
