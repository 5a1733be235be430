// The shared math, vector, search, colour and timer helpers, with their degenerate inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Random.h"
#include "support/TestWorld.h"
#include "util/CallbackTimer.h"
#include "util/CollectionExtensions.h"
#include "util/ColorExtensions.h"
#include "util/ExtendedMono.h"
#include "util/MathExtensions.h"
#include "util/TransformExtensions.h"
#include "util/VectorExtensions.h"

namespace aegis {
namespace {

using M = MathExtensions;
using testing::TestWorld;

// One row of the table: the helper's result, already computed when the table is built, beside the
// value wanted. The name is printed when the row fails.
struct FloatCase {
  const char* what;
  float got, want;
};

TEST(Util, FloatHelpersIncludingDegenerateRows) {
  // Some rows by hand. SuperLerp places 25 at 1.5 of the way from 10 to 20, which is clamped to 1
  // and gives 100. Hermite at 2 eases to 4 * (3 - 4) = -4, which is then clamped to 0. Clerp from
  // 350 to 10 goes 20 degrees forward, so halfway is 360, not wrapped to 0; from 10 to 350 it goes
  // 20 back and halfway is 0. GaussFalloff peaks at about 0.943, not at 1.
  const FloatCase cases[] = {
      {"Lerp below 0 is from", M::Lerp(2, 4, -1), 2},
      {"Lerp above 1 is to", M::Lerp(2, 4, 3), 4},
      {"LerpUnclamped extrapolates", M::LerpUnclamped(2, 4, 2), 6},
      {"InverseLerp inside", M::InverseLerp(2, 4, 3), 0.5f},
      {"InverseLerp below from", M::InverseLerp(2, 4, 1), 0},
      {"InverseLerp reversed range, below to", M::InverseLerp(4, 2, 1), 1},
      {"InverseLerp reversed range, inside", M::InverseLerp(4, 2, 3), 0.5f},
      // Equal ends would divide by zero.
      {"InverseLerp equal ends", M::InverseLerp(3, 3, 3), 0},
      {"InverseLerpUnclamped equal ends", M::InverseLerpUnclamped(3, 3, 7), 0},
      {"SmoothStep midpoint", M::SmoothStep(0, 10, 0.5f), 5},
      {"SuperLerp maps and clamps", M::SuperLerp(0, 100, 10, 20, 25), 100},
      {"SuperLerp reversed source range", M::SuperLerp(0, 100, 20, 10, 15), 50},
      {"SuperLerp equal source ends", M::SuperLerp(7, 100, 5, 5, 9), 7},
      {"Hermite midpoint", M::Hermite(0, 2, 0.5f), 1},
      // The ease is taken before the clamp: past 1 it folds back.
      {"Hermite past the end", M::Hermite(0, 1, 2), 0},
      {"Sinerp end", M::Sinerp(0, 2, 1), 2},
      {"Coserp start", M::Coserp(0, 2, 0), 0},
      {"Berp ends at end", M::Berp(1, 3, 1), 3},
      {"Bounce at 1", M::Bounce(1), 0},
      // The shorter way across 0, not the long way round.
      {"Clerp 350 -> 10", M::Clerp(350, 10, 0.5f), 360},
      {"Clerp 10 -> 350", M::Clerp(10, 350, 0.5f), 0},
      {"Clerp plain", M::Clerp(10, 50, 0.5f), 30},
      {"GaussFalloff centre", M::GaussFalloff(0, 2), std::pow(360.f, -0.01f)},
      {"GaussFalloff zero radius, off centre", M::GaussFalloff(1, 0), 0},
      {"GaussFalloff zero radius, at centre", M::GaussFalloff(0, 0), std::pow(360.f, -0.01f)},
  };
  for (const FloatCase& c : cases) {
    // Tested apart from the value so that a division by zero shows up as NaN in the failure.
    EXPECT_FALSE(std::isnan(c.got)) << c.what;
    EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
  }
  EXPECT_TRUE(M::Approx(1.f, 1.05f, 0.1f));
  EXPECT_FALSE(M::Approximately(1.f, 1.2f, 0.1f));
}

TEST(Util, ConvertSecondsSpellsMinutesAndSeconds) {
  // A part that is zero is left out and a count of 1 takes the singular, so 60 has no seconds and
  // 59 no minutes. At 0 both parts vanish, which leaves an empty string, and negative times give
  // the same.
  const std::pair<int, const char*> cases[] = {
      {125, "2 minutes 5 seconds"},
      {60, "1 minute"},
      {61, "1 minute 1 second"},
      {59, "59 seconds"},
      {1, "1 second"},
      {120, "2 minutes"},
      {0, ""},
      {-5, ""},
  };
  for (const auto& [t, want] : cases) EXPECT_EQ(M::ConvertSeconds(t), want) << t;
}

TEST(Util, SegmentsAndLinesHaveDefinedDegenerateResults) {
  using V = Vector3Extensions;
  // Set by each call to tell which part of the segment was nearest: its inside, its first end or
  // its second.
  int near = 0;
  // Distances come back squared. This point is 2 above the segment, giving 4; the next two lie 1
  // before its start and 3 past its end, giving 1 and 9.
  EXPECT_FLOAT_EQ(V::SqrLineDistance({1, 2, 0}, {0, 0, 0}, {2, 0, 0}, near), 4.f);
  EXPECT_EQ(near, V::kNearInside);
  EXPECT_FLOAT_EQ(V::SqrLineDistance({-1, 0, 0}, {0, 0, 0}, {2, 0, 0}, near), 1.f);
  EXPECT_EQ(near, V::kNearP1);
  EXPECT_FLOAT_EQ(V::SqrLineDistance({5, 0, 0}, {0, 0, 0}, {2, 0, 0}, near), 9.f);
  EXPECT_EQ(near, V::kNearP2);
  // A segment without length: its one point.
  EXPECT_FLOAT_EQ(V::SqrLineDistance({0, 3, 0}, {1, 1, 1}, {1, 1, 1}, near), 6.f);
  // The offset (-1, 2, -1) gives 1 + 4 + 1 = 6. With no length there is nothing to project onto,
  // and the first end is reported.
  EXPECT_EQ(near, V::kNearP1);

  // NearestPoint treats the two points as an endless line and may go past them to x = 5; the
  // strict form stops at the end of the segment.
  EXPECT_EQ(V::NearestPoint({0, 0, 0}, {2, 0, 0}, {5, 1, 0}), Vector3(5, 0, 0));
  EXPECT_EQ(V::NearestPointStrict({0, 0, 0}, {2, 0, 0}, {5, 1, 0}), Vector3(2, 0, 0));
  EXPECT_EQ(V::NearestPointStrict({1, 1, 1}, {1, 1, 1}, {5, 1, 0}), Vector3(1, 1, 1));
  EXPECT_EQ(Vector2Extensions::NearestPointStrict({0, 0}, {0, 2}, {1, -3}), Vector2(0, 0));
  // Equal points give no direction to walk in, so the start itself is returned, whatever the
  // distance.
  EXPECT_EQ(GeometryUtils::FindPointInLineAtDistance(Vector3{1, 0, 0}, Vector3{1, 0, 0}, 3),
            Vector3(1, 0, 0));
  EXPECT_EQ(GeometryUtils::FindPointInLineAtDistance(Vector3{0, 0, 0}, Vector3{4, 0, 0}, 1),
            Vector3(1, 0, 0));

  // An empty set has no centre, so the optional is empty instead of the result of dividing by a
  // count of 0.
  EXPECT_FALSE(V::Center(std::span<const Vector3>{}).has_value());
  const Vector3 pts[] = {{0, 0, 0}, {2, 0, 0}, {1, 3, 0}};
  EXPECT_EQ(*V::Center(pts), Vector3(1, 1, 0));

  Vector3 a, b;
  // These lines never meet. True means that a closest pair was found, one point on each line, and
  // the second, (0, 1, 0), lies outside the two points given: the lines are endless.
  EXPECT_TRUE(V::CalculateLineLineIntersection({0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 1, 2}, a, b));
  EXPECT_EQ(a, Vector3(0, 0, 0));
  EXPECT_EQ(b, Vector3(0, 1, 0));
  // Parallel lines have no single closest pair, and a line whose two points coincide has no
  // direction, so both calls return false.
  EXPECT_FALSE(V::CalculateLineLineIntersection({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, a, b));
  EXPECT_EQ(a, Vector3::zero);
  EXPECT_FALSE(V::CalculateLineLineIntersection({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {2, 1, 0}, a, b));

  EXPECT_NEAR(V::AngleAroundAxis({1, 0, 0}, {0, 0, 1}, Vector3::up), -90.f, 1e-3f);
  // The part along the axis is ignored: without its y of 5 the vector points along x, a quarter
  // turn from z. The sign follows the order of the arguments, as the opposite turn above shows.
  EXPECT_NEAR(V::AngleAroundAxis({0, 0, 1}, {1, 5, 0}, Vector3::up), 90.f, 1e-3f);
  EXPECT_TRUE(V::IsNaN({NAN, 1, 1}));
}

TEST(Util, LaunchVelocityOrNothing) {
  using V = Vector3Extensions;
  // The range equation on level ground: v² = d·g / sin 2a.
  const auto v = V::CalculateVelocity({0, 0, 0}, {10, 0, 0}, 45, 9.81f);
  ASSERT_TRUE(v.has_value());
  // At 45 degrees sin 2a is 1, so v² is 98.1 and the speed about 9.9, split equally between x and
  // y.
  EXPECT_NEAR(v->magnitude(), std::sqrt(10.f * 9.81f), 1e-3f);
  EXPECT_NEAR(v->x, v->y, 1e-4f);
  struct Row {
    const char* what;
    Vector3 to;
    float angle, g;
  };
  // In that equation sin 2a is 0 at both 0 and 90 degrees, which would divide by zero. Without
  // gravity or distance v² is 0, which is no launch at all. The caller gets an empty optional,
  // never an infinite or NaN velocity.
  const Row none[] = {
      {"flat launch", {10, 0, 0}, 0, 9.81f},
      {"straight up", {10, 0, 0}, 90, 9.81f},
      {"v squared negative (target far below)", {1, -10, 0}, 30, 9.81f},
      {"no gravity", {10, 0, 0}, 45, 0},
      {"no horizontal distance", {0, 0, 0}, 45, 9.81f},
  };
  for (const Row& r : none)
    EXPECT_FALSE(V::CalculateVelocity({0, 0, 0}, r.to, r.angle, r.g).has_value()) << r.what;
}

TEST(Util, NearestSearchesGiveNothingForNoInput) {
  EXPECT_FALSE(TransformExtensions::FindClosedIndex({}, {}).has_value());
  const Vector3 pts[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(TransformExtensions::FindClosedIndex(pts, {0, 0, 0}), 0u);  // first on ties

  TestWorld world;
  std::vector<Transform*> ts;
  for (float x : {3.f, -2.f, 2.f, 5.f}) {
    GameObject* go = GameObject::Create("P");
    go->transform->SetPosition({x, 0, 0});
    ts.push_back(go->transform);
  }
  EXPECT_EQ(TransformExtensions::FindClosed(ts, {0, 0, 0}), ts[1]);       // -2 and 2 tie: the first
  EXPECT_EQ(TransformExtensions::FindClosed(ts, {0, 0, 0}, 2.f), ts[1]);  // inclusive limit
  EXPECT_EQ(TransformExtensions::FindClosed(ts, {0, 0, 0}, 1.9f), nullptr);
  // The predicate names what to skip, not what to accept: it is true for ts[1], so the other point
  // at distance 2 wins.
  EXPECT_EQ(TransformExtensions::FindClosed(ts, {0, 0, 0},
                                            [&](const Transform* t) { return t == ts[1]; }),
            ts[2]);
  const std::vector<Transform*> except = {ts[1], ts[2]};
  // With both points at distance 2 excluded, 3 is the nearest left.
  EXPECT_EQ(TransformExtensions::FindClosedExcept(ts, {0, 0, 0}, except), ts[0]);
  std::vector<Transform*> empty;
  EXPECT_EQ(TransformExtensions::FindClosed(empty, {0, 0, 0}), nullptr);
  EXPECT_EQ(CollectionExtensions::RandomElement(empty), nullptr);
  // Unlike the searches above, this one throws on an empty list. The error is caught by hand so
  // that its parameter name and text can be checked.
  try {
    CollectionExtensions::FindClosestPoint(empty, {});
    FAIL() << "no argument error";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.ParamName, "array");
    EXPECT_NE(std::string(e.what()).find("array argument empty"), std::string::npos);
  }
  // A fixed seed keeps the twenty picks the same from run to run.
  Random::InitState(7);
  for (int i = 0; i < 20; ++i) {
    // The result points at an element of the vector, which is what lets null stand for an empty
    // one.
    Transform** got = CollectionExtensions::RandomElement(ts);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(std::find(ts.begin(), ts.end(), *got), ts.end());
  }
}

TEST(Util, ColourModelsRoundTrip) {
  // Yellow has two equal largest channels and grey has no saturation, so no hue of its own; both
  // are cases a conversion has to decide explicitly.
  const Color colours[] = {{1, 0, 0}, {0, 1, 0},          {0, 0, 1},
                           {1, 1, 0}, {0.2f, 0.4f, 0.6f}, {0.5f, 0.5f, 0.5f}};
  for (const Color& c : colours) {
    EXPECT_EQ(HSV::FromColor(c).GetColor(), c);
    EXPECT_EQ(HSL::FromColor(c).ToColor(), c);
  }
  EXPECT_FLOAT_EQ(HSV::FromColor({0, 1, 0}).Hue(), 120.f);
  EXPECT_FLOAT_EQ(HSV::FromColor({0, 0, 0}).Hue(), 0.f);  // black has hue 0
  EXPECT_FLOAT_EQ(HSV(400, 2, -1).Hue(), 360.f);          // writes clamp
  EXPECT_FLOAT_EQ(HSV(400, 2, -1).Saturation(), 1.f);
  // Hue 360 is kept as written, not wrapped to 0, and still has to come out as red.
  EXPECT_EQ(HSV(360, 1, 1).GetColor(), Color(1, 0, 0));
  EXPECT_EQ(ColorExtensions::Lerp(Color::black, Color::white, 2), Color::white);
}

TEST(Util, CallbackTimerFiresOncePerReachedInterval) {
  int fired = 0;
  CallbackTimer t(1.f, [&] { ++fired; });
  t.Update(5.f);  // not started
  EXPECT_EQ(fired, 0);
  t.Start();
  // The second update reaches 1.2 and fires. The count then restarts from 0, dropping the extra
  // 0.2, so the third leaves 0.6 and not 0.8.
  for (int i = 0; i < 3; ++i) t.Update(0.6f);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(t.elapsedTime, 0.6f, 1e-5f);
  t.Pause();
  t.Update(1.f);
  EXPECT_EQ(fired, 1);
  t.Unpause();
  t.Stop();
  EXPECT_FALSE(t.IsStarted());
  EXPECT_EQ(t.elapsedTime, 0.f);

  // An interval of 0 fires once per update, never in a loop.
  int zero = 0;
  CallbackTimer z(0.f, [&] { ++zero; });
  z.Start();
  // Ten seconds still bring one call, and the update by 0 below brings another, because an elapsed
  // time of 0 already reaches an interval of 0.
  z.Update(10.f);
  z.Update(0.f);
  EXPECT_EQ(zero, 2);
}

TEST(Util, ExtendedMonoWaitsForTimeOrCondition) {
  TestWorld world;
  auto* m = GameObject::Create("M")->AddComponent<ExtendedMono>();
  int timed = 0, conditioned = 0, atOnce = 0;
  bool flag = false;
  m->InvokeAtTime(0.5f, [&] { ++timed; });
  // The condition reads flag by reference, so it can turn true later, while the world is stepping.
  m->InvokeAtCondition([&] { return flag; }, [&] { ++conditioned; });
  m->InvokeAtCondition([] { return true; }, [&] { ++atOnce; });
  EXPECT_EQ(atOnce, 1);  // checked at once
  world.StepSeconds(0.4f);
  EXPECT_EQ(timed, 0);
  // Raised after 0.4 seconds. The next 0.2 satisfies the condition and also carries the timed call
  // past its 0.5.
  flag = true;
  world.StepSeconds(0.2f);
  EXPECT_EQ(timed, 1);
  EXPECT_EQ(conditioned, 1);
  world.StepSeconds(1.f);
  // The flag is still true after another second, yet neither callback has run again.
  EXPECT_EQ(timed + conditioned, 2);
}

}  // namespace
}  // namespace aegis
