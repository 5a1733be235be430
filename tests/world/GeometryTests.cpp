// Scalar Bézier values and the circle laid into a line.
#include <gtest/gtest.h>

#include "platform/render/LineRenderer.h"
#include "support/TestWorld.h"
#include "world/BezierUtils.h"
#include "world/CircleFromLineGenerator.h"

namespace aegis::testing {
namespace {

TEST(World, BezierPoints) {
  struct Case {
    bool cubic;
    float t, p0, p1, p2, p3, expected;
  };
  const Case cases[] = {
      {true, 2.f, 0, 1, 2, 3, 3.f},        // t clamped to 1: the last control value
      {true, -1.f, 5, 1, 2, 3, 5.f},       // clamped to 0: the first
      {true, 0.5f, 0, 1, 2, 3, 1.5f},      // evenly spaced controls: a straight line
      {true, 0.25f, 0, 1, 0, 1, 0.4375f},  // 3·.75²·.25 + .25³
      {false, 0.5f, 0, 1, 0, 0, 0.5f},     // quadratic peak is half the middle control
      {false, 1.5f, 0, 1, 4, 0, 4.f},
      {false, 0.25f, 2, 2, 2, 0, 2.f},  // flat controls stay flat
  };
  for (const Case& c : cases) {
    const float got = c.cubic ? BezierUtils::GetPointCubic(c.t, c.p0, c.p1, c.p2, c.p3)
                              : BezierUtils::GetPointQuadratic(c.t, c.p0, c.p1, c.p2);
    EXPECT_NEAR(got, c.expected, 1e-5f) << (c.cubic ? "cubic" : "quadratic") << " at t " << c.t;
  }
}

TEST(World, CircleFromLinePoints) {
  TestWorld world;
  GameObject* go = GameObject::Create("Ring");
  auto* line = go->AddComponent<LineRenderer>();
  auto* gen = go->AddComponent<CircleFromLineGenerator>();
  gen->_elementsCount = 4;
  gen->Size = 1.f;
  gen->Asix = {0, 1, 0};
  gen->Generate();
  const Vector3 expected[] = {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}};
  ASSERT_EQ(line->positionCount(), 4);
  EXPECT_TRUE(line->loop);
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = line->GetPosition(i);
    EXPECT_NEAR(p.x, expected[i].x, 1e-5f) << i;
    EXPECT_NEAR(p.y, expected[i].y, 1e-5f) << i;
    EXPECT_NEAR(p.z, expected[i].z, 1e-5f) << i;
  }
  gen->_elementsCount = 0;
  gen->Generate();
  EXPECT_EQ(line->positionCount(), 0) << "no points, no division by zero";
}

}  // namespace
}  // namespace aegis::testing
