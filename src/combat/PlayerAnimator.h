// "Run" while the observed mover moves, else "Idle".
#pragma once

#include "control/MovementBase.h"
#include "platform/anim/Animator.h"

namespace aegis {

class PlayerAnimator : public Behaviour {
 public:
  Ref<Animator> animator;
  Ref<MovementBase> _observedMovement;

  void Update() override;

  BOOST_DESCRIBE_CLASS(PlayerAnimator, (Behaviour), (animator, _observedMovement), (), ())
};

}  // namespace aegis
