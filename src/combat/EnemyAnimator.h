// Plays an enemy's shooting state, standing or on the move.
#pragma once

#include "platform/anim/Animator.h"

namespace aegis {

class EnemyAnimator : public Behaviour {
 public:
  bool IsBoss = false;

  void SetIsMove(bool isMove);

  void Awake() override;

  BOOST_DESCRIBE_CLASS(EnemyAnimator, (Behaviour), (IsBoss, SetIsMove), (), ())

 private:
  Ref<Animator> _animator;
};

}  // namespace aegis
