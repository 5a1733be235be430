// The scene's camera service: owns the rig's parts, keeps the follow target and lets the
// current camera state move the rig every frame (Transform mode) or every physics step
// (Rigidbody mode). Nothing moves while the game is paused; tweens already running go on.
#pragma once

#include "camera/CameraAnimator.h"
#include "camera/CameraHolder.h"
#include "camera/CameraMover.h"
#include "camera/CameraRotator.h"
#include "camera/CameraStateSwitcher.h"
#include "camera/CameraTypes.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class CameraManager : public Behaviour {
 public:
  // Set on creation, never cleared.
  inline static Ref<CameraManager> Instance;

  Ref<CameraHolder> _holder;
  Ref<CameraStateSwitcher> _stateSwitcher;
  Ref<CameraMover> _mover;
  Ref<CameraRotator> _rotator;
  Ref<CameraAnimator> _animator;
  CameraMode _mode = CameraMode::Transform;
  // At most one of the two is set.
  Ref<Transform> _targetTransform;
  Ref<Rigidbody> _targetRigidbody;

  CameraHolder* Holder() const { return _holder.get(); }
  CameraStateSwitcher* States() const { return _stateSwitcher.get(); }
  CameraMover* Mover() const { return _mover.get(); }
  CameraRotator* Rotator() const { return _rotator.get(); }
  CameraAnimator* Animator() const { return _animator.get(); }

  // Rigidbody mode takes the body of a transform's object, when it has one.
  void SetTarget(Transform* target);
  void SetTarget(Rigidbody* body);
  // The live target's position, else the origin.
  Vector3 GetTargetPosition() const;
  // Fills each empty part with the first of its kind on this object or below it.
  void Reset();

  void Awake() override;
  void LateUpdate() override;
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(CameraManager, (Behaviour),
                       (_holder, _stateSwitcher, _mover, _rotator, _animator, _mode,
                        _targetTransform, _targetRigidbody, Reset),
                       (), ())

 private:
  void Step(float delta);
  bool _reported = false;  // a missing switcher is told once
};

}  // namespace aegis
