// Screen distances authored for the 1080 × 1920 reference screen, scaled to the device.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class SysUtils : public Behaviour {
 public:
  inline static Ref<SysUtils> Instance;  // the last created
  static constexpr int targetWidth = 1080;
  static constexpr int targetHeight = 1920;

  // v × screen width / 1080, written as designed: (v / 1080) × v / (v / width), which is
  // undefined (NaN) for v = 0.
  static float GetFloatValueProportionatelyTargetScreenWidth(float v);
  static float GetFloatValueProportionatelyTargetScreenHeight(float v);

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(SysUtils, (Behaviour), (), (), ())
};

}  // namespace aegis
