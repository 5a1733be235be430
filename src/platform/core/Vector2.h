// 2D vector for screen, UI and planar maths. x to the right, y up.
#pragma once

#include <cassert>
#include <cmath>
#include <ostream>

#include "platform/core/Mathf.h"

namespace aegis {

// Holds two floats with the arithmetic, interpolation and angle helpers built on them. The
// compound operators do the component work, and the binary ones take their left operand by value
// and call them. Lengths go through sqrMagnitude, so comparisons can skip the square root. Nothing
// is cached or shared, so calls need no particular order. Vector3 is only named here because one
// constructor takes it by reference; the body reads its fields and so has to wait for the full
// type.
struct Vector3;

struct Vector2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z; defined in Vector3.h.
  constexpr explicit Vector2(const Vector3& v);

  // A class is incomplete inside its own body, so it cannot hold constexpr members of its own
  // type. They are declared const here and defined inline constexpr after the struct, which also
  // lets many source files include the header.
  static const Vector2 zero, one, up, down, left, right;
  static const Vector2 positiveInfinity, negativeInfinity;

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 2);
    // With assert compiled out, an index other than 0 reaches y.
    return i == 0 ? x : y;
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(const Vector2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // The factor is a copy, so `v *= v.x` scales both components by the old x: (2, 3) becomes (4,
  // 6).
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
  friend constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
  friend constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
  // Approximate: the squared distance must stay below 1e-10.
  friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
    // Tolerance makes this non-transitive: a can equal b and b equal c while a differs from c. Do
    // not build hashing or sorting on it.
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
  }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero for vectors too short to give a meaningful direction.
  Vector2 normalized() const {
    const float m = magnitude();
    // (3, 4) has length 5 and gives (0.6, 0.8). The cut-off also avoids dividing by 0.
    return m > 1e-5f ? *this / m : zero;
  }
  void Normalize() { *this = normalized(); }
  constexpr void Scale(const Vector2& s) {
    x *= s.x;
    y *= s.y;
  }

  static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
  }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
    const Vector2 d = target - current;
    const float sq = d.sqrMagnitude();
    // The zero test prevents a division by 0 below. The sign test is needed because squaring loses
    // it: a negative maxDistance has to move away from the target, not snap to it. From (0, 0) to
    // (3, 4), 2 gives (1.2, 1.6) and -5 gives (-3, -4).
    if (sq == 0.f || (maxDistance >= 0.f && sq <= maxDistance * maxDistance)) return target;
    return current + d * (maxDistance / std::sqrt(sq));
  }
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    // The root is taken only when the vector is too long, which also means sq is above 0 there.
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
  }
  // Counter-clockwise quarter turn.
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  static constexpr Vector2 Reflect(const Vector2& dir, const Vector2& normal) {
    // Needs a normal of unit length: (1, -1) on normal (0, 1) has dot -1 and gives (1, 1).
    return dir - normal * (2.f * Dot(normal, dir));
  }
  // Unsigned, in degrees, [0, 180].
  static float Angle(const Vector2& from, const Vector2& to) {
    // Cross and dot both carry the product of the two lengths, which atan2 cancels, so the inputs
    // need not be normalized.
    const float cross = from.x * to.y - from.y * to.x;
    return std::abs(std::atan2(cross, Dot(from, to))) * Mathf::Rad2Deg;
  }
  // Positive when `to` is counter-clockwise from `from`, in (-180, 180].
  static float SignedAngle(const Vector2& from, const Vector2& to) {
    const float cross = from.x * to.y - from.y * to.x;
    return Angle(from, to) * Mathf::Sign(cross);
  }

  friend std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << '(' << v.x << ", " << v.y << ')';
  }
};

inline constexpr Vector2 Vector2::zero{0.f, 0.f};
inline constexpr Vector2 Vector2::one{1.f, 1.f};
inline constexpr Vector2 Vector2::up{0.f, 1.f};
inline constexpr Vector2 Vector2::down{0.f, -1.f};
inline constexpr Vector2 Vector2::left{-1.f, 0.f};
inline constexpr Vector2 Vector2::right{1.f, 0.f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity};

}  // namespace aegis
