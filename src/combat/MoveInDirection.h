// A bullet's mover: flat flight along `moveDir`. `isInversed` is the bullet's reflected state.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class MoveInDirection : public Behaviour {
 public:
  bool isMoveByVelocity = true;  // drive the body's velocity, else step its position
  Vector3 moveDir;
  float moveSpeed = 0.f;
  bool isInversed = false;  // set only by a "PlayerShield" reflector
  Ref<Rigidbody> _rb;

  void SetMoveDirection(const Vector3& d) { moveDir = d; }
  void SetMoveSpeed(float s) { moveSpeed = s; }
  // Straight back along the path; the reflected state is untouched.
  void InverseCurrentMoveDir() { moveDir = -moveDir; }
  // Mirror about the plane with `normal`, then flatten and normalise.
  void InverseCurrentMoveDirByCollision(const Vector3& normal);

  void Awake() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(MoveInDirection, (Behaviour),
                       (isMoveByVelocity, moveDir, moveSpeed, isInversed), (), ())
};

}  // namespace aegis
