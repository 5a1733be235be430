// 4D vector: homogeneous points, matrix columns, shader parameters.
#pragma once

#include <cassert>
#include <cmath>
#include <ostream>

#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace aegis {

// Holds four floats and treats w as an ordinary component throughout: lengths, dot products,
// equality and interpolation all include it. No operation here divides by w, so code working with
// homogeneous points must do that itself. Conversions to and from the shorter vectors are
// explicit, since they drop components or fill them with 0. The operators and helpers are built on
// the compound assignments and Dot, and keep no state between calls.
struct Vector4 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 0.f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // w keeps its default of 0, as in the conversion from Vector3, so a translation in a matrix
  // would not affect the result.
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // w = 0: a direction. Write Vector4(v.x, v.y, v.z, 1) for a point.
  constexpr explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
  // Both z and w stay 0.
  constexpr explicit Vector4(const Vector2& v) : x(v.x), y(v.y) {}
  // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
  constexpr explicit operator Vector3() const { return {x, y, z}; }
  constexpr explicit operator Vector2() const { return {x, y}; }

  static const Vector4 zero, one, positiveInfinity, negativeInfinity;

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 4);
    // With assert compiled out, an index outside 0 to 2 reaches w.
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vector4& operator+=(const Vector4& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    w += o.w;
    return *this;
  }
  constexpr Vector4& operator-=(const Vector4& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    w -= o.w;
    return *this;
  }
  constexpr Vector4& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
  constexpr Vector4& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    w /= s;
    return *this;
  }
  friend constexpr Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
  friend constexpr Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
  friend constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
  friend constexpr Vector4 operator/(Vector4 a, float s) { return a /= s; }
  // Approximate: the squared distance must stay below 1e-10.
  friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
    const Vector4 d = a - b;
    // w counts too, so a point and a direction with the same x, y and z differ. Dot is found
    // unqualified because this friend is defined inside the class.
    return Dot(d, d) < 1e-10f;
  }

  constexpr float sqrMagnitude() const { return Dot(*this, *this); }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const {
    const float m = magnitude();
    // All four components share the length: (0, 3, 0, 4) becomes (0, 0.6, 0, 0.8). A length of
    // 1e-5 or less gives zero, which avoids dividing by a tiny number.
    return m > 1e-5f ? *this / m : Vector4{};
  }
  void Normalize() { *this = normalized(); }
  constexpr void Scale(const Vector4& s) {
    x *= s.x;
    y *= s.y;
    z *= s.z;
    w *= s.w;
  }

  static Vector4 Normalize(const Vector4& v) { return v.normalized(); }
  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
    // Taken per component, so the result may equal neither input.
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    // t is not limited here: 0 gives a, and values above 1 run past b. Lerp clamps t before
    // calling this.
    return a + (b - a) * t;
  }
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistance) {
    const Vector4 d = target - current;
    const float sq = d.sqrMagnitude();
    // Returns the target once it is within reach, and catches zero distance before the division
    // below. Squaring would hide a negative maxDistance, hence the sign test; such a value moves
    // away from the target.
    if (sq == 0.f || (maxDistance >= 0.f && sq <= maxDistance * maxDistance)) return target;
    return current + d * (maxDistance / std::sqrt(sq));
  }
  static Vector4 Project(const Vector4& v, const Vector4& onNormal) {
    const float sq = onNormal.sqrMagnitude();
    // The divisor is the squared length, so onNormal may have any length above the cut-off: (1, 2,
    // 3, 4) onto (0, 0, 0, 2) is 8 / 4 = 2 times the normal, so (0, 0, 0, 4).
    return sq < 1e-15f ? Vector4{} : onNormal * (Dot(v, onNormal) / sq);
  }

  friend std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
  }
};

inline constexpr Vector4 Vector4::zero{0.f, 0.f, 0.f, 0.f};
inline constexpr Vector4 Vector4::one{1.f, 1.f, 1.f, 1.f};
// Usable as the starting value of a running Min, with negativeInfinity for a running Max.
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity,
                                                   -Mathf::Infinity, -Mathf::Infinity};

}  // namespace aegis
