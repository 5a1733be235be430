// The parameter records of GameConfig and the small configuration enums.
#pragma once

#include <cstdint>

#include "platform/core/Reflection.h"

namespace aegis {

// How the shield is steered; read by the swipe reader and the tutorial's control prompt.
enum class ControlType : std::int32_t {
  Taps = 0,
  LeftRigthSwipe = 1,
  UpDownSwipe = 2,
  SwipeTorsion = 3
};
BOOST_DESCRIBE_ENUM(ControlType, Taps, LeftRigthSwipe, UpDownSwipe, SwipeTorsion)

struct PlayerParameters {
  bool godMode = false;  // the developer window toggles it
};
BOOST_DESCRIBE_STRUCT(PlayerParameters, (), (godMode))

struct ControlParameters {
  float sensetivity = 1.f;  // input providers multiply their raw values by it
  ControlType type = ControlType::Taps;
};
BOOST_DESCRIBE_STRUCT(ControlParameters, (), (sensetivity, type))

// Seconds; emoji clouds (not read by code).
struct EmojyParameters {
  float minTime = 0.3f;
  float maxTime = 2.f;
};
BOOST_DESCRIBE_STRUCT(EmojyParameters, (), (minTime, maxTime))

// Used only by the level grid builder.
struct PlatformParameters {
  float platformDistance = 0.f;
};
BOOST_DESCRIBE_STRUCT(PlatformParameters, (), (platformDistance))

}  // namespace aegis
