// 3D vector. World space is left-handed: x right, y up, z forward.
#pragma once

#include <cassert>
#include <cmath>
#include <ostream>

#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"

namespace aegis {

// Holds three floats for points, directions and scales, with the algebra that works on them. Most
// helpers are pure functions of their arguments built from Dot, Cross and sqrMagnitude. SmoothDamp
// is different: it carries motion from one call to the next in the caller's velocity, so the same
// variable must be passed back each time. The header also supplies the body of Vector2's
// constructor from a Vector3, so code that uses that conversion has to include it.
struct Vector3 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  // Explicit, so a 2D value does not silently become a 3D one with z = 0.
  constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y) {}

  static const Vector3 zero, one, up, down, left, right, forward, back;
  static const Vector3 positiveInfinity, negativeInfinity;

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 3);
    // With assert compiled out, an index other than 0 and 1 reaches z.
    return i == 0 ? x : (i == 1 ? y : z);
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  friend constexpr Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
  friend constexpr Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
  // Approximate: the squared distance must stay below 1e-10.
  friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
    // Distance under about 1e-5 counts as equal, so equality does not carry over a chain of close
    // vectors.
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
  }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero for vectors too short to give a meaningful direction.
  Vector3 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  void Normalize() { *this = normalized(); }
  constexpr void Scale(const Vector3& s) {
    x *= s.x;
    y *= s.y;
    z *= s.z;
  }

  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  static constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // The usual formula; in this left-handed space Cross(up, forward) == right.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    // Swapping the arguments negates the result, and parallel inputs give zero. The length is that
    // of a times that of b times the sine of the angle between them.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    // t outside [0, 1] extrapolates: from 0 to 10, t = 1.5 gives 15. Lerp clamps t first and would
    // stop at 10.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 d = target - current;
    const float sq = d.sqrMagnitude();
    // Arriving within reach returns the target itself, so repeated calls end exactly on it and do
    // not overshoot. A negative maxDistance skips the snap and moves away.
    if (sq == 0.f || (maxDistance >= 0.f && sq <= maxDistance * maxDistance)) return target;
    return current + d * (maxDistance / std::sqrt(sq));
  }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
  }
  static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sq = onNormal.sqrMagnitude();
    // Below a length of about 3e-8 the normal has no usable direction; the projection is then
    // zero, and ProjectOnPlane returns v unchanged.
    if (sq < 1e-15f) return {};
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) is 6 / 4 = 1.5 times the normal, so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
  }
  static constexpr Vector3 Reflect(const Vector3& dir, const Vector3& normal) {
    return dir - normal * (2.f * Dot(normal, dir));
  }
  // Unsigned, in degrees, [0, 180]. atan2 keeps small angles accurate where acos would not.
  static float Angle(const Vector3& from, const Vector3& to) {
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
  }
  // Positive when turning from -> to is a positive rotation about `axis` (as AngleAxis does).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const Vector3 c = Cross(from, to);
    // The axis only decides the sign; the size is the full angle between the two vectors, not the
    // angle seen along the axis. From forward to right about up, the cross product is up itself,
    // so the result is +90.
    return std::atan2(c.magnitude(), Dot(from, to)) * Mathf::Rad2Deg * Mathf::Sign(Dot(axis, c));
  }
  // Vector form of Mathf::SmoothDamp (same parameters, deltaTime explicit).
  static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps the division below finite when smoothTime is 0 or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float k = omega * deltaTime;
    // Approximates exp(-k) for a critically damped spring, which keeps large steps stable. With
    // smoothTime 1 and deltaTime 0.5, k is 1 and decay 1 / 2.715 = 0.368. Starting at rest at 0
    // with goal 10 and no effective speed limit, the step ends near 2.63 with velocity near 7.37.
    const float decay = 1.f / (1.f + k + 0.48f * k * k + 0.235f * k * k * k);
    const Vector3 goal = target;
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // Limiting the distance limits the speed, so the spring is aimed at a nearer point: from 0 to
    // 10 with maxSpeed 2 and smoothTime 1 it pulls towards 2. The real goal is kept apart for the
    // overshoot test.
    target = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 out = target + (change + temp) * decay;
    // Never pass the goal, including when a step starts exactly on it with speed left.
    if (goal == current || Dot(goal - current, out - goal) > 0.f) {
      out = goal;
      // Leftover speed would carry the next call off the goal again. Setting zero also needs no
      // division by deltaTime, which may be 0.
      velocity = {};
    }
    return out;
  }

  friend std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  }
};

inline constexpr Vector3 Vector3::zero{0.f, 0.f, 0.f};
inline constexpr Vector3 Vector3::one{1.f, 1.f, 1.f};
inline constexpr Vector3 Vector3::up{0.f, 1.f, 0.f};
inline constexpr Vector3 Vector3::down{0.f, -1.f, 0.f};
inline constexpr Vector3 Vector3::left{-1.f, 0.f, 0.f};
inline constexpr Vector3 Vector3::right{1.f, 0.f, 0.f};
inline constexpr Vector3 Vector3::forward{0.f, 0.f, 1.f};
inline constexpr Vector3 Vector3::back{0.f, 0.f, -1.f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity,
                                                   -Mathf::Infinity};

// Has to follow the full definition of Vector3, whose fields it reads. A constexpr function is
// implicitly inline, so several source files may include this body.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

}  // namespace aegis
