/*
 * Checks that a frame-time summary becomes one line of JSON with its keys in a fixed order and its
 * times rounded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devtools/FramesEvent.h"

namespace aegis {
namespace {

TEST(DevtoolsFramesEvent, OneLineWithEveryFieldInOrder) {
  FrameTimeSummary s;
  s.count = 1200;
  s.workP50 = 4.2049;
  s.workP99 = 27.5;
  s.intervalP50 = 1000.0 / 60;
  s.intervalP99 = 40;
  const std::string text = FramesEventLine(s);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // ordered_json keeps the keys as written; plain json would sort them and hide a wrong order.
  const auto line = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [k, v] : line.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"event", "count", "work_p50_ms", "work_p99_ms",
                                            "interval_p50_ms", "interval_p99_ms"}));
  EXPECT_EQ(line["event"], "frames");
  EXPECT_EQ(line["count"], 1200);
  // Times keep two decimals: 4.2049 gives 4.2, and 1000 / 60 gives 16.67.
  EXPECT_DOUBLE_EQ(line["work_p50_ms"].get<double>(), 4.2);
  EXPECT_DOUBLE_EQ(line["interval_p50_ms"].get<double>(), 16.67);
  EXPECT_DOUBLE_EQ(line["interval_p99_ms"].get<double>(), 40);
}

}  // namespace
}  // namespace aegis
