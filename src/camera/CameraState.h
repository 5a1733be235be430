// Camera states: data assets (assets/Cameras/States) that tell the rig how to follow its target.
// The switcher blends from one state's smoothing and offset to the next and tweens the field of
// view to the new state's.
#pragma once

#include "platform/assets/DataAsset.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace aegis {

class CameraStateSwitcher;

class CameraState : public DataAsset {
 public:
  float smoothSpeed = 0.125f;                 // 0..1: share of the remaining way covered per update
  float transitionTime = 1.f;                 // seconds of the blend into this state; above 0
  float fov = 70.f;                           // vertical, degrees
  Vector3 offset;                             // rig position relative to the target
  CameraStateSwitcher* Controller = nullptr;  // the switcher that owns it; set by Init

  void Init(CameraStateSwitcher* controller) { Controller = controller; }
  virtual void OnUpdate(float /*delta*/) {}

  BOOST_DESCRIBE_CLASS(CameraState, (DataAsset), (smoothSpeed, transitionTime, fov, offset), (), ())
};

class FollowCameraState : public CameraState {
 public:
  bool lookAt = false;
  Ref<Transform> lookAtTarget;  // a scene object: set at run time through SetLookTarget

  void SetLookTarget(Transform* target) {
    lookAtTarget = target;
    lookAt = true;
  }
  void RemoveLookTarget() {
    lookAtTarget = nullptr;
    lookAt = false;
  }
  void OnUpdate(float delta) override;

  BOOST_DESCRIBE_CLASS(FollowCameraState, (CameraState), (lookAt, SetLookTarget, RemoveLookTarget),
                       (), ())
};

}  // namespace aegis
