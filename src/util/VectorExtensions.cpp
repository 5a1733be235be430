/*
 * Answers geometric questions about points, lines and directions, and works out a launch velocity.
 * The nearest-point functions share one scheme: a dot product with the line's direction gives the
 * position along it, clamped for a segment and left free for a line. Lengths and denominators are
 * tested before they divide, and a degenerate case returns a fallback point, false or an empty
 * optional.
 */
#include "util/VectorExtensions.h"

#include <cmath>
#include <limits>

#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"

namespace aegis {

std::optional<Vector3> Vector3Extensions::Center(std::span<const Vector3> points) {
  if (points.empty()) return std::nullopt;
  Vector3 sum;
  for (const Vector3& p : points) sum += p;
  return sum / static_cast<float>(points.size());
}

float Vector3Extensions::SqrLineDistance(const Vector3& point, const Vector3& p1, const Vector3& p2,
                                         int& closestPoint) {
  const Vector3 seg = p2 - p1;
  const float len2 = seg.sqrMagnitude();
  // The share of the way from p1 to p2. For (0,0,0), (10,0,0) and the point (4,3,0) it is 40 / 100
  // = 0.4, so the result is 9, the squared distance to (4,0,0).
  const float t = len2 > 0.f ? Vector3::Dot(point - p1, seg) / len2 : 0.f;
  if (t <= 0.f) {
    closestPoint = kNearP1;
    return (point - p1).sqrMagnitude();
  }
  if (t >= 1.f) {
    closestPoint = kNearP2;
    return (point - p2).sqrMagnitude();
  }
  closestPoint = kNearInside;
  return (point - (p1 + seg * t)).sqrMagnitude();
}

float Vector3Extensions::AngleAroundAxis(const Vector3& d1, const Vector3& d2,
                                         const Vector3& axis) {
  // With the parts along the axis removed, only the turn about it is left. The side the cross
  // product points to gives the sign: from +x to +z about +y is negative.
  const Vector3 a = d1 - Vector3::Project(d1, axis);
  const Vector3 b = d2 - Vector3::Project(d2, axis);
  const float angle = Vector3::Angle(a, b);
  return Vector3::Dot(axis, Vector3::Cross(a, b)) < 0.f ? -angle : angle;
}

Vector3 Vector3Extensions::RandomDirection(float spread, const Vector3& forward) {
  const Vector3 f = forward.normalized();
  const Vector3 r = Random::onUnitSphere();
  if (f == Vector3::zero) return r;
  // Spherical interpolation of unit vectors by the angle between them.
  const float angle = Vector3::Angle(f, r) * spread;
  Vector3 axis = Vector3::Cross(f, r);
  // Parallel vectors give no usable axis. If they are opposite, any perpendicular axis will do;
  // right replaces up when f is nearly vertical, because the cross product with up would then
  // vanish too.
  if (axis.sqrMagnitude() < 1e-12f) {  // r is along forward or against it
    if (Vector3::Dot(f, r) > 0.f) return f;
    axis = Vector3::Cross(f, std::fabs(f.y) < 0.9f ? Vector3::up : Vector3::right);
  }
  return Quaternion::AngleAxis(angle, axis.normalized()) * f;
}

Vector3 Vector3Extensions::NearestPoint(const Vector3& start, const Vector3& end,
                                        const Vector3& p) {
  const Vector3 dir = (end - start).normalized();
  if (dir == Vector3::zero) return start;
  // Not clamped: from (0,0,0) to (10,0,0), p = (14,3,0) gives (14,0,0), while NearestPointStrict
  // stops at (10,0,0).
  return start + dir * Vector3::Dot(p - start, dir);
}

Vector3 Vector3Extensions::NearestPointStrict(const Vector3& start, const Vector3& end,
                                              const Vector3& p) {
  const Vector3 full = end - start;
  const float len = full.magnitude();
  const Vector3 dir = full.normalized();
  if (dir == Vector3::zero) return start;
  // dir has unit length, so the dot product is a distance that can be clamped against len.
  return start + dir * Mathf::Clamp(Vector3::Dot(p - start, dir), 0.f, len);
}

Vector3 Vector3Extensions::Sinerp(const Vector3& from, const Vector3& to, float v) {
  return from + (to - from) * Mathf::Clamp01(std::sin(v * 3.1415927f * 0.5f));
}

bool Vector3Extensions::CalculateLineLineIntersection(
    const Vector3& line1Point1, const Vector3& line1Point2, const Vector3& line2Point1,
    const Vector3& line2Point2, Vector3& resultSegmentPoint1, Vector3& resultSegmentPoint2) {
  // The smallest positive float, so the tests below reject only an exact zero.
  constexpr float eps = std::numeric_limits<float>::denorm_min();
  // Cleared first so that every false return leaves zeros. The outputs must not alias the input
  // points, which are read after this.
  resultSegmentPoint1 = Vector3::zero;
  resultSegmentPoint2 = Vector3::zero;
  const Vector3 p13 = line1Point1 - line2Point1;
  const Vector3 p43 = line2Point2 - line2Point1;
  const Vector3 p21 = line1Point2 - line1Point1;
  if (p43.sqrMagnitude() < eps || p21.sqrMagnitude() < eps) return false;
  const float d1343 = Vector3::Dot(p13, p43), d4321 = Vector3::Dot(p43, p21);
  const float d1321 = Vector3::Dot(p13, p21), d4343 = Vector3::Dot(p43, p43);
  const float d2121 = Vector3::Dot(p21, p21);
  const float denom = d2121 * d4343 - d4321 * d4321;
  if (std::fabs(denom) < eps) return false;
  // mua and mub scale p21 and p43 so that the segment between the two results is perpendicular to
  // both lines. They may leave 0..1: lines (0,0,0)-(1,0,0) and (3,1,-1)-(3,1,1) give mua = 3 and
  // mub = 0.5, hence (3,0,0) and (3,1,0).
  const float mua = (d1343 * d4321 - d1321 * d4343) / denom;
  const float mub = (d1343 + d4321 * mua) / d4343;
  resultSegmentPoint1 = line1Point1 + p21 * mua;
  resultSegmentPoint2 = line2Point1 + p43 * mub;
  return true;
}

std::optional<Vector3> Vector3Extensions::CalculateVelocity(const Vector3& from, const Vector3& to,
                                                            float angle) {
  return CalculateVelocity(from, to, angle, Physics::gravity().magnitude());
}

std::optional<Vector3> Vector3Extensions::CalculateVelocity(const Vector3& from, const Vector3& to,
                                                            float angle, float gravity) {
  const Vector3 flat{to.x - from.x, 0.f, to.z - from.z};
  const float d = flat.magnitude();
  const float h = to.y - from.y;
  const float a = angle * 0.017453292f;
  const float tanA = std::tan(a), sin2A = std::sin(2.f * a);
  // The comparisons are negated so that NaN is turned away as well.
  if (!(d > 0.f) || !(gravity > 0.f) || !(std::fabs(tanA) > 1e-6f) || !(std::fabs(sin2A) > 1e-6f))
    return std::nullopt;
  // On level ground h is 0: a distance of 10 at 45 degrees under gravity 10 gives 100, a speed of
  // 10.
  const float v2 = (d + h / tanA) * gravity / sin2A;
  if (!(v2 > 0.f) || !std::isfinite(v2)) return std::nullopt;
  // The flat part has length d, so a height of d * tanA tilts the direction to the requested
  // angle.
  const Vector3 dir = Vector3{flat.x, d * tanA, flat.z}.normalized();
  if (dir == Vector3::zero) return std::nullopt;
  return dir * std::sqrt(v2);
}

Vector2 Vector2Extensions::NearestPointStrict(const Vector2& start, const Vector2& end,
                                              const Vector2& p) {
  const Vector2 full = end - start;
  const float len = full.magnitude();
  const Vector2 dir = full.normalized();
  if (dir == Vector2::zero) return start;
  return start + dir * Mathf::Clamp(Vector2::Dot(p - start, dir), 0.f, len);
}

Vector3 GeometryUtils::FindPointInLineAtDistance(const Vector3& a, const Vector3& b, float d) {
  const float len = (b - a).magnitude();
  if (!(len > 0.f)) return a;
  // d is not limited to the segment: from (0,0,0) to (4,0,0), d = 6 gives (6,0,0), and a negative
  // d lands before a.
  return a + (b - a) * (d / len);
}

Vector2 GeometryUtils::FindPointInLineAtDistance(const Vector2& a, const Vector2& b, float d) {
  const float len = (b - a).magnitude();
  if (!(len > 0.f)) return a;
  return a + (b - a) * (d / len);
}

}  // namespace aegis
