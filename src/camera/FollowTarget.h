// The level's follow rig (root → pivot → the pivot's first child): while a level is started it
// glides after `target` along the axes of its MoveType, keeping fixed offsets, and can turn the
// pivot towards a look target. It records the rig's pose and the camera's field of view on
// creation; ClearParameters puts them back.
#pragma once

#include "camera/CameraTypes.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"

namespace aegis {

class FollowTarget : public Behaviour {
 public:
  bool lookAt = false;
  Ref<Transform> LookAtTarget;
  Ref<Transform> target;  // set by GameLogic to the player while a level is prepared
  aegis::MoveType MoveType = aegis::MoveType::OnlyZ;
  float YOffset = -1.f;  // subtracted from the target's y
  float XOffset = -1.f;
  float ZOffset = 0.f;
  float cameraSpeed = 0.2f;  // each glide lasts frame time × this
  Ref<Camera> inCamera;
  Ref<aegis::Animator> endAnimation;

  float startFoV = 0.f;
  Vector3 startPosition1, startPosition2, startPosition3;
  Quaternion startRotation1, startRotation2, startRotation3;

  void SetParametersATStart();
  void ClearParameters();
  void AAAAASTOP();

  void Awake() override { SetParametersATStart(); }
  void Update() override;

  BOOST_DESCRIBE_CLASS(FollowTarget, (Behaviour),
                       (lookAt, LookAtTarget, target, MoveType, YOffset, XOffset, ZOffset,
                        cameraSpeed, inCamera, endAnimation, SetParametersATStart, ClearParameters,
                        AAAAASTOP),
                       (), ())

 private:
  Transform* Pivot() const;
  Transform* PivotChild() const;
  bool _warned = false;
};

}  // namespace aegis
