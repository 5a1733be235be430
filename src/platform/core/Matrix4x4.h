// 4x4 float matrix for transforms and cameras.
//
// Storage is column-major: element (row r, column c) is m[c * 4 + r], so each column is four
// contiguous floats and `m` goes to the GPU as is, without a transpose. Vectors are columns
// and transforms compose right to left: (A * B) * p applies B first.
//
// Camera matrices: view space is left-handed like the world (x right, y up, the camera looks
// down +z). Perspective and Ortho map it to the renderer's clip space, where x, y and z all
// span -1..1 after the divide, with the near plane at z = -1. The renderer builds its view and
// projection from LookAt / Perspective / Ortho, so these are the conventions shaders see.
#pragma once

#include <cassert>
#include <ostream>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace aegis {

struct Matrix4x4 {
  float m[16] = {};

  // The zero matrix; use Matrix4x4::identity for "no transform".
  constexpr Matrix4x4() = default;
  static constexpr Matrix4x4 FromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2,
                                         const Vector4& c3) {
    Matrix4x4 r;
    r.SetColumn(0, c0);
    r.SetColumn(1, c1);
    r.SetColumn(2, c2);
    r.SetColumn(3, c3);
    return r;
  }

  static const Matrix4x4 identity, zero;

  constexpr float& operator()(int row, int col) {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }
  constexpr float operator()(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }
  // Column-major index, as stored.
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 16);
    return m[i];
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 16);
    return m[i];
  }

  constexpr Vector4 GetColumn(int c) const {
    return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]};
  }
  constexpr void SetColumn(int c, const Vector4& v) {
    m[c * 4] = v.x;
    m[c * 4 + 1] = v.y;
    m[c * 4 + 2] = v.z;
    m[c * 4 + 3] = v.w;
  }
  constexpr Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
  constexpr void SetRow(int r, const Vector4& v) {
    m[r] = v.x;
    m[4 + r] = v.y;
    m[8 + r] = v.z;
    m[12 + r] = v.w;
  }

  friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row)
        r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] +
                           a.m[8 + row] * b.m[c * 4 + 2] + a.m[12 + row] * b.m[c * 4 + 3];
    return r;
  }
  friend constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
  }
  // Approximate, column by column (see Vector4).
  friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
      if (!(a.GetColumn(c) == b.GetColumn(c))) return false;
    return true;
  }

  // Full projective transform of a point, including the divide by w.
  Vector3 MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.f);
    return r.w != 0.f ? Vector3(r.x / r.w, r.y / r.w, r.z / r.w) : Vector3(r.x, r.y, r.z);
  }
  // Affine transforms only (the bottom row is ignored); cheaper.
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Directions: translation is ignored.
  constexpr Vector3 MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  // Rotation part of a TRS matrix (scale removed; robust to mild skew).
  Quaternion rotation() const;
  // Column lengths of the 3x3 part; x is negative for a mirroring matrix, matching rotation().
  Vector3 lossyScale() const;

  constexpr Matrix4x4 transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
    return r;
  }
  float determinant() const;
  // General inverse; the zero matrix when singular.
  Matrix4x4 inverse() const;
  static Matrix4x4 Inverse(const Matrix4x4& a) { return a.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& a) { return a.transpose(); }

  static Matrix4x4 Translate(const Vector3& v);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& s);
  // Scale first, then rotate, then translate: TRS(p, r, s) * v == r * (s * v) + p.
  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);

  // Perspective projection; fovDeg is the vertical field of view, aspect is width / height.
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // World-to-view matrix of a camera at `eye` looking at `target` (its inverse places the
  // camera in the world). A degenerate direction keeps the identity orientation.
  static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target,
                          const Vector3& up = Vector3::up);

  friend std::ostream& operator<<(std::ostream& os, const Matrix4x4& a) {
    os << '[';
    for (int r = 0; r < 4; ++r) os << (r ? "; " : "") << a.GetRow(r);
    return os << ']';
  }
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity = Matrix4x4::FromColumns(
    {1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {0.f, 0.f, 0.f, 1.f});

}  // namespace aegis
