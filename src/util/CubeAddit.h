// Unit cubes with a chosen pivot: the pivot offsets of the faces, and a cube under a holder.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/Vector3.h"

namespace aegis {

class GameObject;

class CubeAddit {
 public:
  enum class CubePivotPoint : std::int32_t {
    MIDDLE = 0,
    LEFT = 1,
    RIGHT = 2,
    UP = 3,
    DOWN = 4,
    FORWARD = 5,
    BACK = 6
  };
  static Vector3 Offset(CubePivotPoint p);
  // The sum of the pivots' offsets.
  static Vector3 CreateMultiPivotsByList(std::span<const CubePivotPoint> pivots);
  // A unit cube under an empty "CubeHolder" at p, the cube keeping its world position.
  static GameObject* CreateCubeWithPivotPos(const Vector3& p);
};

}  // namespace aegis
