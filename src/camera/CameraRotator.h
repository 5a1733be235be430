// Turns the rig part about the vertical axis to face a world point.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/tween/Ease.h"

namespace aegis {

class CameraRotator : public Behaviour {
 public:
  float _speed = 10.f;  // each turn lasts frame time × this
  Ease _ease = Ease::OutQuad;

  void RotateTowards(const Vector3& targetRotation);

  BOOST_DESCRIBE_CLASS(CameraRotator, (Behaviour), (_speed, _ease), (), ())
};

}  // namespace aegis
