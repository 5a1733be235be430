// Puts its kinematic body where the pointer's ray meets the ground plane.
#pragma once

#include "control/MovementBase.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class FingerTreakingMovement : public MovementBase {
 public:
  float _groundYPos = 0.f;  // world height of the plane

  bool GetIsMoving() override { return _isMove; }

  void Awake() override { _rb = GetComponent<Rigidbody>(); }
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(FingerTreakingMovement, (MovementBase), (_groundYPos), (), ())

 private:
  Ref<Rigidbody> _rb;
  bool _isMove = false;
};

}  // namespace aegis
