// Makes an animated part lag and wobble behind its animation, within a small reach.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class RubberEffect : public Behaviour {
 public:
  float bounceFactor = 20.f;
  float wobbleFactor = 10.f;
  float maxTranslation = 0.05f;  // units
  float maxRotationDegrees = 5.f;

  Vector3 oldBoneWorldPosition;
  Quaternion oldBoneWorldRotation = Quaternion::identity;
  Vector3 animatedBoneWorldPosition;
  Quaternion animatedBoneWorldRotation = Quaternion::identity;
  Vector3 goalPosition;
  Quaternion goalRotation = Quaternion::identity;

  void Awake() override;
  void LateUpdate() override;

  BOOST_DESCRIBE_CLASS(RubberEffect, (Behaviour),
                       (bounceFactor, wobbleFactor, maxTranslation, maxRotationDegrees), (), ())
};

}  // namespace aegis
