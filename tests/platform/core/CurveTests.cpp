/*
 * Checks cubic Hermite evaluation of keyed curves against a table of hand-worked values, then that
 * keys added out of order end up sorted by time.
 */
#include <gtest/gtest.h>

#include "platform/core/Curve.h"

namespace aegis {
namespace {

struct CurveCase {
  const char* what;
  Curve curve;
  float t;
  float expected;
};

TEST(CurveTest, EvaluatesHermiteBetweenKeysAndHoldsOutside) {
  const Curve ease{{0, 0, 0, 0}, {1, 1, 0, 0}};
  // With flat tangents the value is 3s² − 2s³: s = 0.25 gives 0.1875 − 0.03125 = 0.15625. Time 1.5
  // is halfway from value 1 to 5, hence 3.
  const CurveCase cases[] = {
      {"no keys", Curve{}, 0.5f, 0.f},
      {"one key", Curve{{2, 7, 1, 1}}, -5.f, 7.f},
      {"before the first key", ease, -1.f, 0.f},
      {"after the last key", ease, 3.f, 1.f},
      {"flat tangents ease in", ease, 0.25f, 0.15625f},
      {"flat tangents, midpoint", ease, 0.5f, 0.5f},
      {"matching tangents are a line", Curve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
      // The tangent is in value per second: scaled by the 2 s span (h10 = 0.125 at s = 0.5).
      {"out tangent over a 2 s span", Curve{{0, 0, 0, 2}, {2, 0, 0, 0}}, 1.f, 0.5f},
      {"third of three keys", Curve{{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 5, 0, 0}}, 1.5f, 3.f},
      {"a key at its own time", Curve{{0, 0, 0, 0}, {1, 4, 9, 9}, {2, 0, 0, 0}}, 1.f, 4.f},
  };
  for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(CurveTest, AddKeyKeepsTimeOrder) {
  Curve c;
  c.AddKey(2, 20);
  c.AddKey(0, 0);
  // AddKey returns the index where the key landed: time 1 falls between 0 and 2.
  EXPECT_EQ(c.AddKey(1, 10), 1);
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys[0].time, 0.f);
  EXPECT_EQ(c.keys[2].time, 2.f);
}

}  // namespace
}  // namespace aegis
