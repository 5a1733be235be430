// Point, segment and direction helpers for 3D and 2D vectors, and points along lines.
//
// Degenerate inputs have defined results, never NaN:
// - a zero-length segment or line: its one point is the nearest (SqrLineDistance reports p1);
// - FindPointInLineAtDistance with a == b: a;
// - Center of no points: nothing;
// - CalculateVelocity without a real launch (angle at 0 or 90 degrees, a target too high for
//   the angle, no gravity, no horizontal distance): nothing.
#pragma once

#include <optional>
#include <span>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace aegis {

struct Vector3Extensions {
  // What SqrLineDistance found nearest.
  static constexpr int kNearP1 = 1, kNearP2 = 2, kNearInside = 4;

  static float SqrDistance(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude(); }
  static Vector3 MidPoint(const Vector3& a, const Vector3& b) { return (a + b) * 0.5f; }
  static Vector3 Center(const Vector3& a, const Vector3& b) { return (a + b) * 0.5f; }
  static std::optional<Vector3> Center(std::span<const Vector3> points);
  static float SqrLineDistance(const Vector3& point, const Vector3& p1, const Vector3& p2,
                               int& closestPoint);
  static Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
  static Vector3 ProjectOntoPlane(const Vector3& v, const Vector3& n) {
    return Vector3::ProjectOnPlane(v, n);
  }
  // Not normalised.
  static Vector3 Vector3Normal(const Vector3& a, const Vector3& b, const Vector3& c) {
    return Vector3::Cross(c - a, b - a);
  }
  static float DistanceX(const Vector3& a, const Vector3& b) { return std::fabs(b.x - a.x); }
  static float DistanceY(const Vector3& a, const Vector3& b) { return std::fabs(b.y - a.y); }
  static float DistanceZ(const Vector3& a, const Vector3& b) { return std::fabs(b.z - a.z); }
  static bool IsNaN(const Vector3& v) { return std::isnan(v.x * v.y * v.z); }
  // Unsigned angle between d1 and d2 seen along `axis`, negative when they turn against it.
  static float AngleAroundAxis(const Vector3& d1, const Vector3& d2, const Vector3& axis);
  // From forward towards a random unit direction by `spread` (0: forward, 1: anywhere).
  static Vector3 RandomDirection(float spread, const Vector3& forward);
  static Vector3 NearestPoint(const Vector3& start, const Vector3& end, const Vector3& p);
  static Vector3 NearestPointStrict(const Vector3& start, const Vector3& end, const Vector3& p);
  static Vector3 Sinerp(const Vector3& from, const Vector3& to, float v);
  // Closest points of two lines, each given by two points. False (outputs zero) when a line has
  // no length or the lines are parallel.
  static bool CalculateLineLineIntersection(const Vector3& line1Point1, const Vector3& line1Point2,
                                            const Vector3& line2Point1, const Vector3& line2Point2,
                                            Vector3& resultSegmentPoint1,
                                            Vector3& resultSegmentPoint2);
  // Launch velocity that lands on `to` from `from` at `angle` degrees above the ground plane,
  // under `gravity`'s magnitude (the physics gravity when not given).
  static std::optional<Vector3> CalculateVelocity(const Vector3& from, const Vector3& to,
                                                  float angle);
  static std::optional<Vector3> CalculateVelocity(const Vector3& from, const Vector3& to,
                                                  float angle, float gravity);
};

struct Vector2Extensions {
  static Vector2 NearestPointStrict(const Vector2& start, const Vector2& end, const Vector2& p);
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float v) {
    if (v > 1.f) return b;
    if (v < 0.f) return a;
    return Vector2::LerpUnclamped(a, b, v);
  }
};

struct GeometryUtils {
  static Vector3 FindPointInLineAtDistance(const Vector3& a, const Vector3& b, float d);
  static Vector2 FindPointInLineAtDistance(const Vector2& a, const Vector2& b, float d);
  static Vector3 FindPointInLineAtPercent(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
  }
  static Vector2 FindPointInLineAtPercent(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
  }
};

}  // namespace aegis
