/*
 * Pins the conventions and numeric edge cases of the aegis math types, from scalar helpers through
 * vectors, quaternions and matrices to colours, rectangles, boxes, rays and planes. Most tests
 * walk a table of hand-worked inputs and results, and others check identities, such as a matrix
 * times its inverse or a rotation rebuilt from its own angles. The helpers at the top return
 * assertion results, so a failure prints both values, and they compare by meaning: rotations by
 * their effect on axes, angles modulo 360. No test leaves state for another, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace {

using namespace aegis;

// Absolute tolerance, not scaled by the operands, so it suits the small coordinates used here.
// Checks on larger or iterated values pass their own.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const Vector3& got, const Vector3& want, float tol = kTol) {
  // The bound applies to the length of the whole difference vector, not to each component. A NaN
  // distance compares false here and so ends in the failure below.
  if (Vector3::Distance(got, want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is not " << want;
}

// Compares what the rotations do to two axes, not their components (q and -q are equal).
::testing::AssertionResult SameRotation(const Quaternion& got, const Quaternion& want,
                                        float tol = kTol) {
  // The images of the basis vectors determine a rotation completely. The tolerance is a chord
  // length on unit vectors, so 1e-4 allows roughly 0.006 degrees of error per axis.
  for (const Vector3& axis : {Vector3::right, Vector3::up, Vector3::forward}) {
    if (Vector3::Distance(got * axis, want * axis) > tol)
      return ::testing::AssertionFailure() << got << " is not the rotation " << want;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatNear(const Matrix4x4& got, const Matrix4x4& want, float tol) {
  // Each element must meet the tolerance on its own, unlike Near, which bounds a combined length.
  // The first element out of range ends the loop and its flat index goes into the message.
  for (int i = 0; i < 16; ++i)
    if (std::abs(got[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << got << "\nis not\n" << want << " at m[" << i << "]";
  return ::testing::AssertionSuccess();
}

// Angles compared modulo 360.
::testing::AssertionResult SameAngle(float got, float want, float tol = 1e-3f) {
  // DeltaAngle returns the short signed way round, so 359.9995 against 0 differs by 0.0005 and
  // passes, where plain subtraction would report nearly a full turn.
  if (std::abs(Mathf::DeltaAngle(got, want)) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is not " << want << " (mod 360)";
}

// ---------------------------------------------------------------------------------------------

TEST(MathMathf, ScalarHelpers) {
  // ROW fills expr with the source text of the call, so a failing row names itself, and casts the
  // result to float so that integer results share the table. Commas inside a call's parentheses do
  // not split the macro argument.
  struct Row {
    const char* expr;
    float got, want;
  };
  // clang-format off
#define ROW(expr, want) Row{#expr, static_cast<float>(expr), want}
  // clang-format on
  const Row rows[] = {
      ROW(Mathf::DeltaAngle(350, 10), 20.f),
      ROW(Mathf::DeltaAngle(10, 350), -20.f),
      ROW(Mathf::DeltaAngle(0, 180), 180.f),
      ROW(Mathf::DeltaAngle(0, -180), 180.f),  // range is (-180, 180]
      ROW(Mathf::DeltaAngle(725, 0), -5.f),
      ROW(Mathf::Repeat(-1, 3), 2.f),
      ROW(Mathf::Repeat(7, 3), 1.f),
      ROW(Mathf::Repeat(3, 3), 0.f),
      ROW(Mathf::PingPong(4, 3), 2.f),
      ROW(Mathf::PingPong(1, 3), 1.f),
      ROW(Mathf::PingPong(6, 3), 0.f),
      ROW(Mathf::InverseLerp(2, 4, 3), 0.5f),
      ROW(Mathf::InverseLerp(2, 4, 9), 1.f),
      ROW(Mathf::InverseLerp(4, 2, 3.5f), 0.25f),
      ROW(Mathf::InverseLerp(2, 2, 3), 0.f),  // no division by zero
      ROW(Mathf::Lerp(0, 10, 1.5f), 10.f),
      ROW(Mathf::LerpUnclamped(0, 10, 1.5f), 15.f),
      ROW(Mathf::SmoothStep(0, 10, 0.5f), 5.f),
      ROW(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f),
      ROW(Mathf::SmoothStep(0, 10, -1.f), 0.f),
      ROW(Mathf::MoveTowards(0, 10, 3), 3.f),
      ROW(Mathf::MoveTowards(9, 10, 3), 10.f),  // no overshoot
      ROW(Mathf::MoveTowards(0, -10, 3), -3.f),
      ROW(Mathf::LerpAngle(10, 350, 0.5f), 0.f),
      ROW(Mathf::DeltaAngle(0, Mathf::LerpAngle(350, 10, 0.5f)), 0.f),  // 360, i.e. 0
      ROW(Mathf::LerpAngle(0, 270, 0.5f), -45.f),                       // the short way round
      ROW(Mathf::MoveTowardsAngle(350, 10, 5), 355.f),
      ROW(Mathf::MoveTowardsAngle(350, 10, 30), 10.f),
      ROW(Mathf::Clamp(5, 0, 3), 3.f),
      ROW(Mathf::Clamp01(-0.5f), 0.f),
      ROW(Mathf::Sign(0.f), 1.f),
      ROW(Mathf::Sign(-2.f), -1.f),
      ROW(Mathf::Round(2.5f), 2.f),  // halves to even
      ROW(Mathf::RoundToInt(3.5f), 4.f),
      ROW(Mathf::FloorToInt(-0.5f), -1.f),
      ROW(Mathf::CeilToInt(0.1f), 1.f),
  };
#undef ROW
  // Worked rows: SmoothStep at 0.25 gives 3·0.0625 - 2·0.015625 = 0.15625, times 10 is 1.5625.
  // PingPong(4, 3) has gone 1 past the turning point at 3, so it is back at 2. LerpAngle(0, 270,
  // 0.5) sees a difference of -90 and goes half of it, to -45.
  for (const Row& r : rows) EXPECT_NEAR(r.got, r.want, 1e-5f) << r.expr;
}

TEST(MathMathf, Approximately) {
  struct Row {
    float a, b;
    bool equal;
  };
  // The rows show a tolerance that grows with the operands: 0.5 apart passes at a million, a
  // relative gap of 5e-7, while 0.001 apart fails at one. Next to zero just a minute absolute gap
  // is left, so the subnormal 1e-45 equals zero and 1e-30 does not.
  const Row rows[] = {
      {0.1f + 0.2f, 0.3f, true}, {1e6f, 1e6f + 0.5f, true}, {1.f, 1.001f, false},
      {0.f, 1e-45f, true},       {0.f, 1e-30f, false},      {-1.f, 1.f, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Mathf::Approximately(r.a, r.b), r.equal) << r.a << " ~ " << r.b;
}

TEST(MathMathf, SmoothDampApproachesWithoutOvershoot) {
  float x = 0.f, v = 0.f, prev = 0.f;
  // The velocity v is passed by reference and carries the motion from one call to the next, so it
  // has to outlive the loop body. 180 steps of 1/60 s make 3 s, ten times the smoothing time, and
  // prev checks that x never moves back.
  for (int i = 0; i < 180; ++i) {
    x = Mathf::SmoothDamp(x, 10.f, v, 0.3f, Mathf::Infinity, 1.f / 60.f);
    ASSERT_LE(x, 10.f);
    ASSERT_GE(x, prev);
    prev = x;
  }
  EXPECT_NEAR(x, 10.f, 0.01f);

  // Frame-rate independent, and maxSpeed caps the speed.
  float a = 0.f, va = 0.f, b = 0.f, vb = 0.f;
  // Both loops simulate one second with the same smoothing time, once in 60 steps and once in 20.
  // The results may differ by 0.1, because step independence is approximate, not exact.
  for (int i = 0; i < 60; ++i) a = Mathf::SmoothDamp(a, 10.f, va, 0.5f, Mathf::Infinity, 1 / 60.f);
  for (int i = 0; i < 20; ++i) b = Mathf::SmoothDamp(b, 10.f, vb, 0.5f, Mathf::Infinity, 1 / 20.f);
  EXPECT_NEAR(a, b, 0.1f);
  float c = 0.f, vc = 0.f;
  // One second at a maximum speed of 2 covers at most 2 units of the 10; the extra 0.05 is slack
  // for the integration.
  for (int i = 0; i < 60; ++i) c = Mathf::SmoothDamp(c, 10.f, vc, 0.5f, 2.f, 1 / 60.f);
  EXPECT_LE(c, 2.05f);

  // Arriving fast (the spring alone would swing past) still stops at the goal.
  x = 0.f, v = 100.f;
  // The start is 10 units from the goal at 100 units per second. The bound has no tolerance, so x
  // must stop at exactly 10 or stay below it.
  for (int i = 0; i < 60; ++i) {
    x = Mathf::SmoothDamp(x, 10.f, v, 0.3f, Mathf::Infinity, 1.f / 60.f);
    ASSERT_LE(x, 10.f);
  }

  Vector3 p, vel;
  const Vector3 goal{3.f, -4.f, 12.f};
  // Motion starts at the origin and heads straight for a goal of length 13 (3, 4, 12), so a
  // magnitude above 13 means overshoot. That shortcut would not hold for a start elsewhere or a
  // sideways velocity.
  for (int i = 0; i < 240; ++i) {
    p = Vector3::SmoothDamp(p, goal, vel, 0.3f, Mathf::Infinity, 1.f / 60.f);
    ASSERT_LE(p.magnitude(), goal.magnitude() + 1e-4f);
  }
  EXPECT_TRUE(Near(p, goal, 0.01f));
  p = Vector3::zero;
  // The initial velocity points along the line to the goal, which makes this the vector
  // counterpart of the fast scalar case above and keeps the magnitude test valid.
  vel = goal.normalized() * 100.f;
  for (int i = 0; i < 60; ++i) {
    p = Vector3::SmoothDamp(p, goal, vel, 0.3f, Mathf::Infinity, 1.f / 60.f);
    ASSERT_LE(p.magnitude(), goal.magnitude() + 1e-4f);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(MathVector, HandednessAndAngles) {
  // These two products fix the handedness: with +x right, +y up and +z forward, the axes form a
  // left-handed frame. The signs of angles and the direction of plane normals checked further down
  // depend on it.
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);

  struct Row {
    Vector3 from, to;
    float angle, signedAboutUp;
  };
  // Seen from above, clockwise is positive: forward to right is +90. Opposite vectors have a zero
  // cross product, yet the signed result must be +180. For the 0.001 row the cosine is about 1 -
  // 5e-7, some eight float steps below one, so an arccosine would be too coarse for the 1e-4
  // tolerance.
  const Row rows[] = {
      {Vector3::forward, Vector3::right, 90.f, 90.f},
      {Vector3::forward, Vector3::left, 90.f, -90.f},
      {Vector3::forward, Vector3::back, 180.f, 180.f},
      {{2, 0, 2}, {0, 0, 5}, 45.f, -45.f},
      {{1, 0, 0}, {1, 0, 0.001f}, 0.0572958f, -0.0572958f},  // small angles stay accurate
      {Vector3::zero, Vector3::up, 0.f, 0.f},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(Vector3::Angle(r.from, r.to), r.angle, 1e-4f) << r.from << r.to;
    EXPECT_NEAR(Vector3::SignedAngle(r.from, r.to, Vector3::up), r.signedAboutUp, 1e-4f)
        << r.from << r.to;
  }
  // In 2D the positive sense is counter-clockwise from x towards y, so right to up is +90.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.f, 1e-4f);
}

TEST(MathVector, Operations) {
  // The axis need not be unit length: the dot product 10 over the squared length 25 is 0.4, and
  // 0.4 times (0, 5, 0) gives (0, 2, 0). With a zero axis that division has no meaning, so the
  // third line requires a zero vector.
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 5, 0}), {0, 2, 0}));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, Vector3::zero), Vector3::zero));
  EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));

  EXPECT_TRUE(Near(Vector3{3, 4, 0}.normalized(), {0.6f, 0.8f, 0}));
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);  // no direction, no NaN
  EXPECT_EQ(Vector2(3, 4).magnitude(), 5.f);

  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 10, 0}, 4), {0, 4, 0}));
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 9, 0}, {0, 10, 0}, 4), {0, 10, 0}));
  // Length 5 is scaled by 0.5 to reach 2.5, keeping the direction. The next line is already
  // shorter than the limit and must come back unchanged, not stretched.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 3, 4}, 2.5f), {0, 1.5f, 2}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 1, 0}, 2.5f), {0, 1, 0}));
  EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.f), {2, 4, 6}));
  EXPECT_TRUE(Near(Vector3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12}));

  // Equality tolerates float noise only.
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
  // Together with the line above, this places the equality threshold between 1e-6 and 1e-4 at this
  // size. EXPECT_EQ on vectors elsewhere in these tests is therefore a tight approximate
  // comparison, not a bitwise one.
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));

  Vector3 v{1, 2, 3};
  v[2] = 7;
  EXPECT_EQ(v.z, 7.f);
  // Widening fills z with 0 and narrowing drops the last component. The Vector4 case also shows
  // that there is no perspective divide: w is 4, yet x, y and z come through unscaled.
  EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(static_cast<Vector3>(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
}

// ---------------------------------------------------------------------------------------------

TEST(MathQuaternion, EulerConventions) {
  struct Row {
    Quaternion q;
    Vector3 in, out;
  };
  const float s30 = 0.5f, c30 = std::sqrt(3.f) / 2.f;
  const Row rows[] = {
      {Quaternion::Euler(0, 90, 0), {1, 1, 1}, {1, 1, -1}},
      {Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
      {Quaternion::Euler(30, 0, 0), Vector3::forward, {0, -s30, c30}},  // pitch tilts down
      {Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
      {Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
      {Quaternion::AngleAxis(-90, Vector3::up), Vector3::forward, Vector3::left},
      {Quaternion::AngleAxis(90, {0, 3, 0}), Vector3::forward, Vector3::right},  // any length
      // Order z, then x, then y: each row fails for any other order.
      {Quaternion::Euler(0, 90, 90), Vector3::right, Vector3::up},
      {Quaternion::Euler(90, 90, 0), Vector3::up, Vector3::right},
      {Quaternion::Euler(90, 0, 90), Vector3::right, Vector3::forward},
  };
  // Tracing Euler(90, 90, 0) on up: the x turn takes up to forward, then the y turn takes forward
  // to right. With y first, up would be unchanged and the x turn would leave it at forward, so the
  // row would fail.
  for (const Row& r : rows) EXPECT_TRUE(Near(r.q * r.in, r.out)) << r.q << " * " << r.in;

  // In a product the rightmost quaternion acts first, so this spells out z, then x, then y.
  EXPECT_TRUE(
      SameRotation(Quaternion::Euler(10, 20, 30), Quaternion::AngleAxis(20, Vector3::up) *
                                                      Quaternion::AngleAxis(10, Vector3::right) *
                                                      Quaternion::AngleAxis(30, Vector3::forward)));
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
  struct Row {
    Vector3 in;
    bool unique;  // false at gimbal lock or where another triple is canonical
    Vector3 want;
  };
  const Row rows[] = {
      {{0, 0, 0}, true, {0, 0, 0}},
      {{10, 20, 30}, true, {10, 20, 30}},
      {{80, 190, 350}, true, {80, 190, 350}},
      {{45, -30, 0}, true, {45, 330, 0}},
      {{-10, 0, -400}, true, {350, 0, 320}},
      {{0, 360, 720}, true, {0, 0, 0}},
      {{89.9f, 10, 20}, true, {89.9f, 10, 20}},  // close to the lock, still exact
      {{89.99f, 10, 20}, false, {}},             // y, z ill-conditioned; the rotation is not
      {{-89.995f, 200, 5}, false, {}},
      {{180, 0, 0}, false, {}},
      {{90, 30, 0}, false, {}},
      {{-90, 45, 10}, false, {}},
      {{270, 100, 200}, false, {}},
  };
  // Every row must give angles in [0, 360) that rebuild the same rotation; the angles themselves
  // are compared just where unique is set. One rotation can have several triples: (180, 0, 0) is
  // the same turn as (0, 180, 180). Inputs out of range wrap, so a roll of -400 comes back as 320.
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "Euler" << r.in);
    const Quaternion q = Quaternion::Euler(r.in);
    const Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      EXPECT_LT(e[i], 360.f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << "angles " << e;
    if (r.unique) {
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameAngle(e[i], r.want[i])) << "axis " << i;
    }
  }
  // At the lock the roll is folded into the yaw.
  EXPECT_EQ(Quaternion::Euler(90, 30, 0).eulerAngles().z, 0.f);

  const Vector3 look = Quaternion::LookRotation({1, 0, 1}).eulerAngles();
  EXPECT_NEAR(look.y, 45.f, 1e-3f);
  // Pitch and roll are compared modulo 360 because rounding slightly below zero would be reported
  // as nearly 360.
  EXPECT_TRUE(SameAngle(look.x, 0.f));
  EXPECT_TRUE(SameAngle(look.z, 0.f));
}

TEST(MathQuaternion, LookRotation) {
  struct Row {
    Vector3 forward, up;
  };
  const Row rows[] = {
      {{1, 0, 1}, Vector3::up},
      {{0, 0, -3}, Vector3::up},
      {{0.2f, -0.9f, 0.1f}, Vector3::up},
      {{1, 2, 3}, {0, 0, 1}},
      // Up parallel to forward: the shortest arc from +z.
      {{0, 1, 0}, Vector3::up},
      {{0, -2, 0}, Vector3::up},
      {{1, 1, 0}, {2, 2, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "forward " << r.forward << " up " << r.up);
    const Quaternion q = Quaternion::LookRotation(r.forward, r.up);
    EXPECT_TRUE(Near(q * Vector3::forward, r.forward.normalized()));
    // Forward and up span a plane unless they are parallel, and the squared cross product tells
    // the two cases apart. The last three rows are parallel and take the other branch, since up
    // then says nothing about the roll.
    if (Vector3::Cross(r.forward, r.up).sqrMagnitude() > 1e-6f) {
      // Local up stays in the plane of forward and the requested up, on its side.
      const Vector3 localUp = q * Vector3::up;
      EXPECT_NEAR(Vector3::Dot(localUp, Vector3::Cross(r.forward, r.up).normalized()), 0.f, kTol);
      EXPECT_GT(Vector3::Dot(localUp, r.up), 0.f);
    } else {
      // With no usable up, the rotation must turn by exactly the angle between +z and forward, 90
      // degrees for a straight-up forward. Extra roll about forward would make the total larger.
      EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q),
                  Vector3::Angle(Vector3::forward, r.forward), 1e-2f);
    }
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right),
                           Quaternion::AngleAxis(90, Vector3::up)));
}

TEST(MathQuaternion, FromToRotation) {
  struct Row {
    Vector3 from, to;
  };
  // Opposite vectors have a zero cross product and so give no rotation axis; many half turns are
  // valid, which is why the loop checks the landing point and the angle, not a particular
  // quaternion. The last row is about 179.94 degrees, far enough from 180 for the 1e-2 tolerance
  // to notice if it were treated as exactly opposite.
  const Row rows[] = {
      {Vector3::forward, Vector3::right},
      {{1, 2, 3}, {-2, 0.5f, 4}},
      {{0, 5, 0}, {0, 2, 0}},
      {Vector3::forward, Vector3::back},
      {Vector3::right, Vector3::left},
      {Vector3::up, Vector3::down},
      {{1, 2, 3}, {-1, -2, -3}},
      {{1, 0, 0}, {-1, 1e-3f, 0}},  // almost opposite
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.from << " -> " << r.to);
    const Quaternion q = Quaternion::FromToRotation(r.from, r.to);
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.f, 1e-5f);
    EXPECT_TRUE(Near(q * r.from.normalized(), r.to.normalized()));
    // Shortest arc: turns by exactly the angle between them.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(r.from, r.to), 1e-2f);
  }
}

TEST(MathQuaternion, Interpolation) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.f), a));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up)));
  // A quarter of the way must be a quarter of the angle, which is the constant turning speed
  // expected of Slerp. Lerp is compared with an exact angle at the midpoint, where symmetry makes
  // a normalised linear blend agree with Slerp.
  EXPECT_TRUE(
      SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::up)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.f), b));  // clamped
  EXPECT_TRUE(
      SameRotation(Quaternion::SlerpUnclamped(a, b, 2.f), Quaternion::AngleAxis(180, Vector3::up)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up)));
  // Both take the short way: 270 degrees about up is -90.
  const Quaternion c = Quaternion::AngleAxis(270, Vector3::up);
  // The quaternion for 270 degrees has w = cos 135°, about -0.707, so its dot product with the
  // identity is negative. Unless one sign is flipped, the blend would go the long way and end at
  // +135 instead of -45.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::AngleAxis(-45, Vector3::up)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, c, 0.5f), Quaternion::AngleAxis(-45, Vector3::up)));
  const Quaternion l = Quaternion::Lerp(a, Quaternion::Euler(40, 70, 10), 0.3f);
  // A straight blend of two different unit quaternions is shorter than one, so Lerp has to
  // renormalise for this to hold.
  EXPECT_NEAR(Quaternion::Dot(l, l), 1.f, 1e-5f);
}

TEST(MathQuaternion, RotateTowardsStepsWithoutOvershoot) {
  const Quaternion to = Quaternion::Euler(20, 100, -30);
  const float total = Quaternion::Angle(Quaternion::identity, to);
  Quaternion q = Quaternion::identity;
  // The first check bounds the size of a step and the second shows that the step lies on the
  // direct arc, since each one must cut the remaining angle by the full 7 degrees. Forty steps
  // cover 280 degrees, more than the 180 that can separate two rotations, so the loop is sure to
  // arrive.
  for (int step = 1; step <= 40; ++step) {
    const Quaternion next = Quaternion::RotateTowards(q, to, 7.f);
    EXPECT_NEAR(Quaternion::Angle(q, next), std::min(7.f, Quaternion::Angle(q, to)), 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(next, to), std::max(0.f, total - 7.f * step), 1e-2f);
    q = next;
  }
  EXPECT_TRUE(SameRotation(q, to));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, to, 1000.f), to));
}

TEST(MathQuaternion, AngleAxisInverseAndEquality) {
  struct Row {
    float angle;
    Vector3 axis;
  };
  const Row rows[] = {
      {30, {1, 2, 3}}, {270, Vector3::up}, {179, {0, -1, 1}}, {0.01f, Vector3::right}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.angle << " about " << r.axis);
    float angle = 0.f;
    Vector3 axis;
    // The angle comes back as given even above 180: 270 about up must not turn into 90 about down.
    // For 0.01 degrees the cosine of the half angle rounds to 1 in float, so the angle has to be
    // recovered from the vector part.
    Quaternion::AngleAxis(r.angle, r.axis).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, r.angle, 1e-3f);
    EXPECT_TRUE(Near(axis, r.axis.normalized()));
    // Quaternion::Angle measures the shorter way, unlike ToAngleAxis, so the 270 row gives 90
    // here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(r.angle, r.axis)),
                r.angle > 180.f ? 360.f - r.angle : r.angle, 1e-3f);
  }

  const Quaternion q = Quaternion::Euler(15, 200, 75);
  const Vector3 v{1, -2, 0.5f};
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));  // same rotation
  EXPECT_NE(q, Quaternion::Euler(15, 201, 75));
  // A zero quaternion has no direction to keep, so normalising must return the identity instead of
  // dividing by zero.
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity);
}

// ---------------------------------------------------------------------------------------------

TEST(MathMatrix, LayoutIsColumnMajor) {
  // Element (row, column) sits at m[row + 4 * column], so the translation fills indices 12 to 14
  // and (0, 3) is m[12]. Code that reads m directly depends on this order.
  const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  EXPECT_EQ(t.m[12], 1.f);
  EXPECT_EQ(t.m[13], 2.f);
  EXPECT_EQ(t.m[14], 3.f);
  EXPECT_EQ(t(0, 3), 1.f);
  EXPECT_EQ(t.transpose()(3, 0), 1.f);
  EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
  EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
  // Composition applies the right-hand matrix first.
  const Matrix4x4 s = Matrix4x4::Scale({2, 2, 2});
  // Scaling first takes (1, 1, 1) to (2, 2, 2) and the translation then gives (3, 4, 5). In the
  // other order the translation is doubled too: (2, 3, 4) becomes (4, 6, 8).
  EXPECT_TRUE(Near((t * s).MultiplyPoint({1, 1, 1}), {3, 4, 5}));
  EXPECT_TRUE(Near((s * t).MultiplyPoint({1, 1, 1}), {4, 6, 8}));
}

TEST(MathMatrix, TRS) {
  struct Row {
    Vector3 pos;
    Quaternion rot;
    Vector3 scale;
  };
  const Row rows[] = {
      {{1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 1, 1}},
      {{-5, 0, 8}, Quaternion::Euler(80, 190, 350), {2, 0.5f, 3}},
      {{0, 0, 0}, Quaternion::AngleAxis(90, Vector3::up), {-1, 2, 1}},  // mirrored
      {{4, 4, 4}, Quaternion::Euler(0, 45, 0), {1, 1, -2}},
  };
  const Vector3 points[] = {{0, 0, 0}, {1, -2, 0.5f}, {-3, 4, 7}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "TRS " << r.pos << r.rot << r.scale);
    const Matrix4x4 m = Matrix4x4::TRS(r.pos, r.rot, r.scale);
    // The expected value is built without matrices: scale, rotate, then translate. The origin
    // isolates the translation, and MultiplyVector must leave the translation out because it
    // transforms directions.
    for (const Vector3& p : points) {
      const Vector3 want = r.rot * Vector3::Scale(r.scale, p) + r.pos;
      EXPECT_TRUE(Near(m.MultiplyPoint(p), want));
      EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), want));
      EXPECT_TRUE(Near(m.MultiplyVector(p), r.rot * Vector3::Scale(r.scale, p)));
    }
    EXPECT_TRUE(MatNear(
        m, Matrix4x4::Translate(r.pos) * Matrix4x4::Rotate(r.rot) * Matrix4x4::Scale(r.scale),
        1e-5f));
    EXPECT_TRUE(Near(m.GetPosition(), r.pos));
    // Decomposition rebuilds the same matrix, mirrored ones included.
    EXPECT_TRUE(MatNear(Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale()), m, 1e-4f));
  }
  // The scales here are positive, so the parts can be compared directly. A mirrored matrix can be
  // split in several ways, with the negative sign on different axes and a different rotation to
  // match, which is why the loop above compares the rebuilt matrix instead.
  const Matrix4x4 plain = Matrix4x4::TRS({}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  EXPECT_TRUE(SameRotation(plain.rotation(), Quaternion::Euler(10, 20, 30)));
  EXPECT_TRUE(Near(plain.lossyScale(), {2, 3, 4}));
}

TEST(MathMatrix, Inverse) {
  // The last elements of these columns form a bottom row other than (0, 0, 0, 1), so an inverse
  // that assumed an affine matrix would fail on it.
  const Matrix4x4 general = Matrix4x4::FromColumns({2, 1, 0.5f, 0.1f}, {-1, 3, 2, 0.2f},
                                                   {0.3f, -2, 4, -0.5f}, {5, 1, -3, 2});
  const Matrix4x4 cases[] = {
      Matrix4x4::identity,
      Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 1, 1}),
      Matrix4x4::TRS({-5, 0, 8}, Quaternion::Euler(80, 190, 350), {2, 0.5f, -3}),
      Matrix4x4::Perspective(60, 16.f / 9.f, 0.3f, 1000.f),
      Matrix4x4::Ortho(-8, 8, -4.5f, 4.5f, 0.1f, 50.f),
      Matrix4x4::LookAt({3, 4, -5}, {0, 1, 0}),
      general,
  };
  for (const Matrix4x4& m : cases) {
    SCOPED_TRACE(::testing::Message() << m);
    EXPECT_TRUE(MatNear(m.inverse() * m, Matrix4x4::identity, 1e-4f));
    EXPECT_TRUE(MatNear(m * m.inverse(), Matrix4x4::identity, 1e-4f));
  }
  EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.f, 1e-4f);
  EXPECT_LT(Matrix4x4::Scale({-1, 1, 1}).determinant(), 0.f);
  Matrix4x4 singular = general;
  // Column 2 becomes twice column 0, so the columns are dependent and the determinant is zero. The
  // result must then be the zero matrix, which callers can test for.
  singular.SetColumn(2, general.GetColumn(0) * 2.f);
  EXPECT_EQ(singular.inverse(), Matrix4x4::zero);
}

TEST(MathMatrix, CameraMatrices) {
  // Perspective: view +z is in front; near maps to -1, far to +1, frustum edges to +-1.
  const float fov = 60.f, aspect = 2.f, n = 0.5f, f = 100.f;
  const Matrix4x4 proj = Matrix4x4::Perspective(fov, aspect, n, f);
  // Half the height of the view at depth 1, tan 30° or about 0.577. It grows with depth, so at
  // depth 10 the top edge is at 10 * halfH, and the side edges are aspect times further out.
  const float halfH = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, n}).z, -1.f, kTol);
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, f}).z, 1.f, kTol);
  struct Row {
    Vector3 view;
    Vector2 ndc;
  };
  const Row rows[] = {
      {{0, 0, 7}, {0, 0}},
      {{0, 10 * halfH, 10}, {0, 1}},
      {{-10 * halfH * aspect, 0, 10}, {-1, 0}},
      {{3 * halfH * aspect, -3 * halfH, 3}, {1, -1}},
  };
  for (const Row& r : rows) {
    const Vector3 ndc = proj.MultiplyPoint(r.view);
    EXPECT_NEAR(ndc.x, r.ndc.x, kTol) << r.view;
    EXPECT_NEAR(ndc.y, r.ndc.y, kTol) << r.view;
  }
  // The sign of w is the sign of the depth in front of the camera. The divide by w hides it: both
  // of these points end up at the centre of the screen, so culling points behind the camera needs
  // w before the divide.
  EXPECT_GT((proj * Vector4(0, 0, 10, 1)).w, 0.f);
  EXPECT_LT((proj * Vector4(0, 0, -10, 1)).w, 0.f);  // behind the camera

  const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
  EXPECT_TRUE(Near(ortho.MultiplyPoint({2, 1, 10}), {1, 1, 1}));
  EXPECT_TRUE(Near(ortho.MultiplyPoint({-2, -1, 0.1f}), {-1, -1, -1}));

  // LookAt is world-to-view: the target lands straight ahead on +z.
  const Vector3 eye{5, 0, 0};
  const Matrix4x4 view = Matrix4x4::LookAt(eye, Vector3::zero);
  EXPECT_TRUE(Near(view.MultiplyPoint(Vector3::zero), {0, 0, 5}));
  EXPECT_TRUE(Near(view.MultiplyPoint({0, 1, 1}), {1, 1, 5}));  // looking down -x, +z is right
  const Vector3 eye2{3, 4, -5}, target{0, 1, 0};
  // The inverse of a view matrix is the camera's own placement in the world, with unit scale. This
  // ties LookAt to LookRotation and TRS, so changing the convention of one breaks the match.
  EXPECT_TRUE(MatNear(Matrix4x4::LookAt(eye2, target).inverse(),
                      Matrix4x4::TRS(eye2, Quaternion::LookRotation(target - eye2), Vector3::one),
                      1e-4f));
  const Vector3 centre = (proj * Matrix4x4::LookAt(eye2, target)).MultiplyPoint(target);
  EXPECT_NEAR(centre.x, 0.f, kTol);
  EXPECT_NEAR(centre.y, 0.f, kTol);
}

// ---------------------------------------------------------------------------------------------

TEST(MathColor, PackingAndOperators) {
  // Red is in the highest byte and alpha in the lowest, whatever the byte order of the machine.
  const Color c = Color::FromRGBA8(0x11223344u);
  EXPECT_NEAR(c.r, 0x11 / 255.f, 1e-6f);
  EXPECT_NEAR(c.a, 0x44 / 255.f, 1e-6f);
  EXPECT_EQ(c.ToRGBA8(), 0x11223344u);
  // 2 clamps to FF, -1 to 00, and 0.5 * 255 = 127.5 rounds up to 80 hex; the omitted alpha
  // defaults to 1 and gives FF.
  EXPECT_EQ(Color(2.f, -1.f, 0.5f).ToRGBA8(), 0xFF0080FFu);  // clamped and rounded
  EXPECT_EQ(Color().a, 1.f);
  EXPECT_EQ(Color::clear.ToRGBA8(), 0u);

  EXPECT_EQ(Color::red * Color::gray, Color(0.5f, 0, 0, 1));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.f), Color::white);
  // Alpha is extrapolated like the other channels and nothing is clamped, so values above one
  // survive until they are packed.
  EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color::white, 2.f), Color(2, 2, 2, 2));
}

TEST(MathColor, HSV) {
  struct Row {
    Color rgb;
    float h, s, v;
  };
  // Hue is a fraction of a full turn. In the last row the maximum is 0.4 and the minimum 0.2, so
  // saturation is 0.2 / 0.4 = 0.5; green leads, so hue is (2 + (0.3 - 0.2) / 0.2) / 6 = 5/12. Gray
  // has no spread between channels, and its undefined hue must be reported as 0.
  const Row rows[] = {
      {Color::red, 0.f, 1.f, 1.f},
      {Color::green, 1 / 3.f, 1.f, 1.f},
      {Color::blue, 2 / 3.f, 1.f, 1.f},
      {Color::yellow, 1 / 6.f, 1.f, 1.f},
      {Color::magenta, 5 / 6.f, 1.f, 1.f},
      {Color::gray, 0.f, 0.f, 0.5f},
      {Color(0.2f, 0.4f, 0.3f), 5 / 12.f, 0.5f, 0.4f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.rgb);
    float h, s, v;
    Color::RGBToHSV(r.rgb, h, s, v);
    EXPECT_NEAR(h, r.h, 1e-5f);
    EXPECT_NEAR(s, r.s, 1e-5f);
    EXPECT_NEAR(v, r.v, 1e-5f);
    EXPECT_EQ(Color::HSVToRGB(r.h, r.s, r.v), r.rgb);
  }
  EXPECT_EQ(Color::HSVToRGB(1.f, 1.f, 1.f), Color::red);  // hue wraps
  // A value above one is kept by default, for colours brighter than white; passing false clamps it
  // to one.
  EXPECT_EQ(Color::HSVToRGB(0.f, 0.f, 2.f), Color(2, 2, 2));
  EXPECT_EQ(Color::HSVToRGB(0.f, 0.f, 2.f, false), Color::white);
}

// ---------------------------------------------------------------------------------------------

TEST(MathGeometry, Rect) {
  const Rect r = Rect::MinMaxRect(1, 2, 5, 4);
  EXPECT_EQ(r, Rect(1, 2, 4, 2));
  EXPECT_EQ(r.center(), Vector2(3, 3));
  struct Row {
    Vector2 p;
    bool inside;
  };
  const Row rows[] = {{{1, 2}, true},
                      {{4.99f, 3.99f}, true},
                      {{5, 3}, false},
                      {{3, 4}, false},
                      {{0.99f, 3}, false}};
  // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the
  // border between two adjacent rectangles is inside just one of them.
  for (const Row& row : rows) EXPECT_EQ(r.Contains(row.p), row.inside) << row.p;
  EXPECT_TRUE(r.Overlaps(Rect(4, 3, 10, 10)));
  EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));  // touching edge
  Rect moved = r;
  // Moving the left edge keeps the right edge in place, so the width grows from 4 to 5 and the
  // rectangle does not shift.
  moved.SetXMin(0);
  EXPECT_EQ(moved.xMax(), 5.f);
}

TEST(MathGeometry, Bounds) {
  // The second argument is the full size, so this box spans -1 to 1. The point stretches x to 3,
  // and the second box, centred at y = -4 with size 1, stretches y down to -4.5.
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Encapsulate(Vector3{3, 0, 0});
  b.Encapsulate(Bounds({0, -4, 0}, {1, 1, 1}));
  EXPECT_EQ(b.min(), Vector3(-1, -4.5f, -1));
  EXPECT_EQ(b.max(), Vector3(3, 1, 1));
  // The amount is added to the total size, one unit on each side: (4, 5.5, 2) becomes (6, 7.5, 4).
  b.Expand(2);
  EXPECT_EQ(b.size(), Vector3(6, 7.5f, 4));

  const Bounds unit({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(unit.Contains({1, 1, 1}));  // surface counts
  EXPECT_FALSE(unit.Contains({1.01f, 0, 0}));
  // Touching faces count as intersecting here, whereas Rect::Overlaps rejects a shared edge.
  EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
  EXPECT_EQ(unit.ClosestPoint({5, 0.5f, -3}), Vector3(1, 0.5f, -1));
  EXPECT_EQ(unit.ClosestPoint({0.2f, 0.3f, 0.4f}), Vector3(0.2f, 0.3f, 0.4f));
  // The nearest point of the box is (1, 1, 0), which leaves 3 and 4 along x and y, and 9 + 16 =
  // 25.
  EXPECT_NEAR(unit.SqrDistance({4, 5, 0}), 25.f, 1e-5f);

  struct Row {
    Ray ray;
    bool hit;
    float distance;
  };
  // Distances are in world units because the ray direction is normalised: the diagonal ray enters
  // at (-1, -1, 0), 4·√2 away. The last ray slopes towards the box but is still at y = 2.4 when it
  // leaves the x slab, above the top at 1.
  const Row rows[] = {
      {Ray({-5, 0, 0}, {1, 0, 0}), true, 4.f},
      {Ray({-5, -5, 0}, {1, 1, 0}), true, 4.f * std::sqrt(2.f)},
      {Ray({0, 0, 0}, {0, 0, 1}), true, 0.f},     // starts inside
      {Ray({-5, 0, 0}, {-1, 0, 0}), false, 0.f},  // box behind
      {Ray({-5, 2, 0}, {1, 0, 0}), false, 0.f},   // parallel, outside the slab
      {Ray({-5, 3, 0}, {1, -0.1f, 0}), false, 0.f},
  };
  for (const Row& r : rows) {
    float d = -1.f;
    EXPECT_EQ(unit.IntersectRay(r.ray, d), r.hit) << r.ray;
    // The distance is compared for hits alone, so the test sets no rule for its value after a
    // miss.
    if (r.hit) {
      EXPECT_NEAR(d, r.distance, 1e-4f) << r.ray;
    }
  }
}

TEST(MathGeometry, RayAndPlane) {
  const Ray ray({1, 2, 3}, {0, 0, 10});
  // The constructor normalises the direction, so the parameter of GetPoint is a distance: 2 moves
  // two units, not twenty.
  EXPECT_EQ(ray.direction, Vector3::forward);
  EXPECT_EQ(ray.GetPoint(2), Vector3(1, 2, 5));

  // Clockwise seen from -z (looking along +z): the normal faces that viewer.
  const Plane tri({0, 0, 2}, {0, 1, 2}, {1, 0, 2});
  EXPECT_EQ(tri.normal, Vector3::back);
  EXPECT_NEAR(tri.GetDistanceToPoint({5, 5, 2}), 0.f, 1e-6f);
  EXPECT_NEAR(tri.GetDistanceToPoint({0, 0, 0}), 2.f, 1e-6f);
  EXPECT_TRUE(tri.GetSide({0, 0, 0}));
  EXPECT_FALSE(tri.flipped().GetSide({0, 0, 0}));

  // The normal comes first and a point on the plane second. The normal has length 2 and must be
  // normalised, or the distance from y = -2 to the plane at y = 1 would not come out as -3.
  const Plane ground(Vector3{0, 2, 0}, Vector3{0, 1, 0});
  EXPECT_NEAR(ground.GetDistanceToPoint({3, -2, 7}), -3.f, 1e-6f);
  EXPECT_EQ(ground.ClosestPointOnPlane({3, -2, 7}), Vector3(3, 1, 7));
  struct Row {
    Ray ray;
    bool hit;
    float enter;
  };
  const Row rows[] = {
      {Ray({0, 5, 0}, {0, -1, 0}), true, 4.f},
      {Ray({0, 5, 0}, {3, -4, 0}), true, 5.f},
      {Ray({0, 5, 0}, {0, 1, 0}), false, -4.f},  // plane behind
      {Ray({0, 5, 0}, {1, 0, 0}), false, 0.f},   // parallel
  };
  for (const Row& r : rows) {
    float enter = 99.f;
    EXPECT_EQ(ground.Raycast(r.ray, enter), r.hit) << r.ray;
    // Unlike the box test, this checks the output on misses too. A plane behind the ray returns
    // false but still reports the negative distance -4, and a parallel ray writes 0; starting from
    // 99 shows that the value really is written. In the slanted row the unit direction drops 0.8
    // per unit, so falling 4 takes 5.
    EXPECT_NEAR(enter, r.enter, 1e-5f) << r.ray;
  }
}

}  // namespace
