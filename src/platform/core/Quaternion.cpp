#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace aegis {
namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

struct Quatd {
  double x, y, z, w;
};

Quaternion ToFloat(const Quatd& q) {
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (n < 1e-12) return Quaternion::identity;
  return {static_cast<float>(q.x / n), static_cast<float>(q.y / n), static_cast<float>(q.z / n),
          static_cast<float>(q.w / n)};
}

// Quaternion of the rotation matrix with columns r, u, f (orthonormal). Branches on the largest
// diagonal term so the square root never sees a near-zero argument.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  const double m00 = r.x, m10 = r.y, m20 = r.z;
  const double m01 = u.x, m11 = u.y, m21 = u.z;
  const double m02 = f.x, m12 = f.y, m22 = f.z;
  const double trace = m00 + m11 + m22;
  Quatd q;
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return ToFloat(q);
}

// Degrees wrapped into [0, 360), also after rounding to float.
float WrapDegrees(double rad) {
  double d = std::fmod(rad * kRad2Deg, 360.0);
  if (d < 0.0) d += 360.0;
  const float f = static_cast<float>(d);
  return f >= 360.f ? 0.f : f;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  const double len =
      std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
  if (len < 1e-12) return identity;
  const double half = angleDeg * kDeg2Rad * 0.5;
  const double s = std::sin(half) / len;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
          static_cast<float>(axis.z * s), static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Expanded product AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
  // Float sines: animation builds one of these per bone per frame, and the double ones cost
  // twice as much for no difference a float quaternion can hold.
  constexpr float kHalf = static_cast<float>(kDeg2Rad * 0.5);
  const float sx = std::sin(xDeg * kHalf), cx = std::cos(xDeg * kHalf);
  const float sy = std::sin(yDeg * kHalf), cy = std::cos(yDeg * kHalf);
  const float sz = std::sin(zDeg * kHalf), cz = std::cos(zDeg * kHalf);
  return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
          cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
  const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (n < 1e-12) return {};
  const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  // Rotation matrix terms; R = Ry * Rx * Rz.
  const double r00 = 1 - 2 * (qy * qy + qz * qz), r10 = 2 * (qx * qy + qw * qz);
  const double r20 = 2 * (qx * qz - qw * qy);
  const double r02 = 2 * (qx * qz + qw * qy), r12 = 2 * (qy * qz - qw * qx);
  const double r22 = 1 - 2 * (qx * qx + qy * qy);
  // The rotated forward is (sin y cos x, -sin x, cos y cos x).
  const double cosX = std::hypot(r02, r22);
  const double ax = std::atan2(-r12, cosX);
  // At gimbal lock only y +- z is defined; choose z = 0. The threshold sits above the error of
  // a float quaternion built for x = +-90 exactly.
  if (cosX < 1e-6) return {WrapDegrees(ax), WrapDegrees(std::atan2(-r20, r00)), 0.f};
  const double r11 = 1 - 2 * (qx * qx + qz * qz);
  const double ay = std::atan2(r02, r22);
  const double az = std::atan2(r10, r11);
  return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  const Quaternion q = normalized();
  const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  angleDeg = 2.f * std::atan2(s, q.w) * Mathf::Rad2Deg;
  axis = s > 1e-7f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.f) return identity;
  Vector3 r = Vector3::Cross(up.normalized(), f);
  if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward, f);
  r.Normalize();
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const double la =
      std::sqrt(double(from.x) * from.x + double(from.y) * from.y + double(from.z) * from.z);
  const double lb = std::sqrt(double(to.x) * to.x + double(to.y) * to.y + double(to.z) * to.z);
  if (la < 1e-12 || lb < 1e-12) return identity;
  const double ax = from.x / la, ay = from.y / la, az = from.z / la;
  const double bx = to.x / lb, by = to.y / lb, bz = to.z / lb;
  // Half-way quaternion (a x b, 1 + a.b), normalized, turns a onto b. 1 + a.b is taken as
  // |a + b|^2 / 2 so it keeps its precision for nearly opposite vectors.
  const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  const double sx = ax + bx, sy = ay + by, sz = az + bz;
  const double w = 0.5 * (sx * sx + sy * sy + sz * sz);
  if (cx * cx + cy * cy + cz * cz + w * w < 1e-24) {
    // Exactly opposite: half a turn about any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right, from);
    if (axis.sqrMagnitude() < 1e-6f * from.sqrMagnitude()) axis = Vector3::Cross(Vector3::up, from);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.f};
  }
  return ToFloat({cx, cy, cz, w});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sign = Dot(a, b) < 0.f ? -1.f : 1.f;
  const float ta = 1.f - t, tb = t * sign;
  return Normalize(
      {a.x * ta + b.x * tb, a.y * ta + b.y * tb, a.z * ta + b.z * tb, a.w * ta + b.w * tb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const Quaternion qa = a.normalized(), qb = b.normalized();
  double d = Dot(qa, qb);
  const double sign = d < 0.0 ? -1.0 : 1.0;
  d = std::min(std::abs(d), 1.0);
  double wa, wb;
  if (d > 1.0 - 1e-6) {
    // Nearly equal: the arc is straight to float precision.
    wa = 1.0 - t;
    wb = t;
  } else {
    const double theta = std::acos(d);
    const double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  wb *= sign;
  return ToFloat(
      {qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb, qa.w * wa + qb.w * wb});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const Quaternion d = Inverse(a.normalized()) * b.normalized();
  const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.f * std::atan2(s, std::abs(d.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.f || maxDegrees >= angle) return to;
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

}  // namespace aegis
