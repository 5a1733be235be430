// Easing: maps the linear progress of a tween (0 → 1) to the progress of its value. Every ease
// gives 0 at 0 and 1 at 1; Back and Elastic overshoot in between.
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace aegis {

enum class Ease : std::uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};
BOOST_DESCRIBE_ENUM(Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine,
                    OutSine, InOutSine, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack,
                    InElastic, OutElastic, InOutElastic, InBounce, OutBounce, InOutBounce)

struct Easing {
  // t is the linear progress in [0, 1]; values outside are not clamped.
  static float Evaluate(Ease ease, float t);
};

}  // namespace aegis
