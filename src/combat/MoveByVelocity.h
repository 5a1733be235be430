// A simple velocity mover (no code refers to it; scenes can). Its velocity is scaled by the
// frame time, as designed, so its `moveSpeed` is a per-frame distance factor.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class MoveByVelocity : public Behaviour {
 public:
  Vector3 moveDir;
  float moveSpeed = 0.f;
  bool isInversed = false;
  Ref<Rigidbody> rb;

  void SetMoveDirection(const Vector3& d) { moveDir = d; }
  void SetMoveSpeed(float s) { moveSpeed = s; }
  void InverseCurrentMoveDir() {
    moveDir = -moveDir;
    isInversed = true;
  }

  void Start() override { rb = GetComponent<Rigidbody>(); }
  void Update() override;

  BOOST_DESCRIBE_CLASS(MoveByVelocity, (Behaviour), (moveDir, moveSpeed, isInversed), (), ())
};

}  // namespace aegis
