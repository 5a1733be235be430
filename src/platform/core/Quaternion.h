// Unit quaternion rotations, angles in degrees.
//
// Conventions (left-handed, y up, z forward):
//  - A positive angle about y turns +z towards +x; about x it tilts +z down (towards -y);
//    about z it turns +x towards +y.
//  - Euler(x, y, z) applies z first, then x, then y: Euler == AngleAxis(y, up) *
//    AngleAxis(x, right) * AngleAxis(z, forward).
//  - a * b rotates by b first, then by a; q * v rotates v.
#pragma once

#include <cmath>
#include <ostream>

#include "platform/core/Mathf.h"
#include "platform/core/Vector3.h"

namespace aegis {

struct Quaternion {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 1.f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v (q must be unit length).
  friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  // Same rotation within float noise (q and -q are the same rotation).
  friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    const float d = Dot(a, b);
    return (d < 0.f ? -d : d) > 1.f - 1e-6f;
  }

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The inverse rotation; the conjugate for unit quaternions.
  static constexpr Quaternion Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n <= 0.f) return q;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  // Identity for a (near) zero quaternion. Inline: every rotation written to a transform passes
  // through here.
  static Quaternion Normalize(const Quaternion& q) {
    const float n = std::sqrt(Dot(q, q));
    if (n < 1e-6f) return identity;
    const float inv = 1.f / n;
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
  }
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation whose +z is `forward` and whose +y is as close to `up` as possible. A zero forward
  // gives identity; an up parallel to forward falls back to the shortest arc from +z.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
  // Shortest arc taking the direction of `from` onto `to` (any perpendicular axis when opposite).
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Shortest-path spherical interpolation; t clamped to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalized linear interpolation along the shortest path; t clamped. Cheaper than Slerp.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Steps from `from` towards `to` by at most maxDegrees, never past `to`.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  // Angle in degrees of the rotation taking a to b, [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);

  // Euler angles (see Euler) in degrees, each in [0, 360). At gimbal lock (x = +-90) z is 0.
  Vector3 eulerAngles() const;
  // angleDeg in [0, 360]; axis is +x for the identity.
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;

  friend std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
  }
};

inline constexpr Quaternion Quaternion::identity{0.f, 0.f, 0.f, 1.f};

}  // namespace aegis
