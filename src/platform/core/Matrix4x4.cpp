#include "platform/core/Matrix4x4.h"

#include <cmath>

namespace aegis {
namespace {

Vector3 Column3(const Matrix4x4& a, int c) { return {a.m[c * 4], a.m[c * 4 + 1], a.m[c * 4 + 2]}; }

float Determinant3(const Matrix4x4& a) {
  return Vector3::Dot(Vector3::Cross(Column3(a, 0), Column3(a, 1)), Column3(a, 2));
}

// Both inverse() and determinant() expand along pairs of rows: the 2x2 minors of the top two
// rows (s*) and of the bottom two rows (c*) are shared by all cofactors. Done in double so
// badly scaled projection matrices keep their precision.
struct Minors {
  double s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  double det;
};

Minors ComputeMinors(const Matrix4x4& m) {
  auto a = [&](int r, int c) { return static_cast<double>(m(r, c)); };
  Minors k;
  k.s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  k.s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  k.s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  k.s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  k.s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  k.s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  k.c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  k.c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  k.c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  k.c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  k.c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  k.c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  k.det = k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
  return k;
}

}  // namespace

Quaternion Matrix4x4::rotation() const {
  // Forward and up columns fix the orientation; the x column (which carries a mirror) is implied.
  return Quaternion::LookRotation(Column3(*this, 2), Column3(*this, 1));
}

Vector3 Matrix4x4::lossyScale() const {
  const float sx = Column3(*this, 0).magnitude();
  return {Determinant3(*this) < 0.f ? -sx : sx, Column3(*this, 1).magnitude(),
          Column3(*this, 2).magnitude()};
}

float Matrix4x4::determinant() const { return static_cast<float>(ComputeMinors(*this).det); }

Matrix4x4 Matrix4x4::inverse() const {
  const Minors k = ComputeMinors(*this);
  // Singular when the determinant is negligible against the product of the column lengths (its
  // largest possible size): scale-free, so tiny but valid scales still invert.
  double bound = 1.0;
  for (int c = 0; c < 4; ++c) bound *= GetColumn(c).magnitude();
  if (!std::isfinite(k.det) || std::abs(k.det) <= 1e-12 * bound) return zero;
  auto a = [&](int r, int c) { return static_cast<double>((*this)(r, c)); };
  const double inv = 1.0 / k.det;
  const double b[4][4] = {
      {(a(1, 1) * k.c5 - a(1, 2) * k.c4 + a(1, 3) * k.c3),
       (-a(0, 1) * k.c5 + a(0, 2) * k.c4 - a(0, 3) * k.c3),
       (a(3, 1) * k.s5 - a(3, 2) * k.s4 + a(3, 3) * k.s3),
       (-a(2, 1) * k.s5 + a(2, 2) * k.s4 - a(2, 3) * k.s3)},
      {(-a(1, 0) * k.c5 + a(1, 2) * k.c2 - a(1, 3) * k.c1),
       (a(0, 0) * k.c5 - a(0, 2) * k.c2 + a(0, 3) * k.c1),
       (-a(3, 0) * k.s5 + a(3, 2) * k.s2 - a(3, 3) * k.s1),
       (a(2, 0) * k.s5 - a(2, 2) * k.s2 + a(2, 3) * k.s1)},
      {(a(1, 0) * k.c4 - a(1, 1) * k.c2 + a(1, 3) * k.c0),
       (-a(0, 0) * k.c4 + a(0, 1) * k.c2 - a(0, 3) * k.c0),
       (a(3, 0) * k.s4 - a(3, 1) * k.s2 + a(3, 3) * k.s0),
       (-a(2, 0) * k.s4 + a(2, 1) * k.s2 - a(2, 3) * k.s0)},
      {(-a(1, 0) * k.c3 + a(1, 1) * k.c1 - a(1, 2) * k.c0),
       (a(0, 0) * k.c3 - a(0, 1) * k.c1 + a(0, 2) * k.c0),
       (-a(3, 0) * k.s3 + a(3, 1) * k.s1 - a(3, 2) * k.s0),
       (a(2, 0) * k.s3 - a(2, 1) * k.s1 + a(2, 2) * k.s0)},
  };
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r(row, c) = static_cast<float>(b[row][c] * inv);
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r = identity;
  r.m[12] = v.x;
  r.m[13] = v.y;
  r.m[14] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) { return TRS(Vector3::zero, q, Vector3::one); }

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  r.m[15] = 1.f;
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
  const float x = rot.x, y = rot.y, z = rot.z, w = rot.w;
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  Matrix4x4 r;
  r.SetColumn(0, Vector4(1.f - 2.f * (yy + zz), 2.f * (xy + wz), 2.f * (xz - wy), 0.f) * scale.x);
  r.SetColumn(1, Vector4(2.f * (xy - wz), 1.f - 2.f * (xx + zz), 2.f * (yz + wx), 0.f) * scale.y);
  r.SetColumn(2, Vector4(2.f * (xz + wy), 2.f * (yz - wx), 1.f - 2.f * (xx + yy), 0.f) * scale.z);
  r.SetColumn(3, Vector4(pos.x, pos.y, pos.z, 1.f));
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  const float f = 1.f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  const float depth = zFar - zNear;
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / depth;
  r(2, 3) = -2.f * zFar * zNear / depth;
  r(3, 2) = 1.f;  // w = view z: the camera looks down +z
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 r = identity;
  r(0, 0) = 2.f / (right - left);
  r(1, 1) = 2.f / (top - bottom);
  r(2, 2) = 2.f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  const Quaternion q = Quaternion::LookRotation(target - eye, up);
  const Vector3 axes[3] = {q * Vector3::right, q * Vector3::up, q * Vector3::forward};
  // Rows are the camera axes: the transpose of its rotation, then minus its position.
  Matrix4x4 r = identity;
  for (int i = 0; i < 3; ++i)
    r.SetRow(i, Vector4(axes[i].x, axes[i].y, axes[i].z, -Vector3::Dot(axes[i], eye)));
  return r;
}

}  // namespace aegis
