// Scalar Bézier curves in Bernstein form; t is clamped to [0, 1].
#pragma once

namespace aegis {

struct BezierUtils {
  static float GetPointQuadratic(float t, float p0, float p1, float p2);
  static float GetPointCubic(float t, float p0, float p1, float p2, float p3);
};

}  // namespace aegis
