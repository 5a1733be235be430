// Small records of the camera rig.
#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

#include "platform/core/Math.h"

namespace aegis {

// When the camera states run: once a frame after all per-frame updates (Transform), or every
// physics step (Rigidbody).
enum class CameraMode : std::int32_t { Transform = 0, Rigidbody = 1 };
BOOST_DESCRIBE_ENUM(CameraMode, Transform, Rigidbody)

// Which axes of its target the follow rig takes, each less its offset.
enum class MoveType : std::int32_t {
  OnlyZ = 0,
  ZX = 1,
  ZY = 2,
  ZXY = 3,
  XY = 4,
  OnlyX = 5,
  OnlyY = 6
};
BOOST_DESCRIBE_ENUM(MoveType, OnlyZ, ZX, ZY, ZXY, XY, OnlyX, OnlyY)

// The heading (degrees about y) of the look rotation from `from` to `to`; `fallback` when the
// two are level-coincident (no direction to face).
float HeadingTowards(const Vector3& from, const Vector3& to, float fallback);

}  // namespace aegis
