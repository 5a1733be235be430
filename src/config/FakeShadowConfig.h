// Flat fake shadows (ConfigHandler::FakeShadow): height offset and scale by height.
#pragma once

#include "config/ObjectConfig.h"
#include "platform/core/Curve.h"

namespace aegis {

class FakeShadowConfig : public ObjectConfig {
 public:
  float YOffset() const { return _yOffset; }
  const Curve& ScaleByDistance() const { return _scaleByDistance; }

  float _yOffset = 0.1f;
  Curve _scaleByDistance;  // height above the ground → scale factor

  BOOST_DESCRIBE_CLASS(FakeShadowConfig, (ObjectConfig), (_yOffset, _scaleByDistance), (), ())
};

}  // namespace aegis
