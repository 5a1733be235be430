// Screen distances authored for the 1080 × 1920 reference screen, scaled to the device.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class SysUtils : public Behaviour {
 public:
  inline static Ref<SysUtils> Instance;  // the last created
  static constexpr int targetWidth = 1080;
  static constexpr int targetHeight = 1920;

  // v × screen width / 1080 (and v × height / 1920). Computed directly: the authored form
  // (v / 1080) × v / (v / width) is the same value but NaN for v = 0, and a zero dead zone
  // must stay zero.
  static float GetFloatValueProportionatelyTargetScreenWidth(float v);
  static float GetFloatValueProportionatelyTargetScreenHeight(float v);

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(SysUtils, (Behaviour), (), (), ())
};

}  // namespace aegis
