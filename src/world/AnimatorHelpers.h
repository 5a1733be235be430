// Two small animator helpers: a blur flag that follows slow motion, and a random start time so
// that copies of one animation do not run in step.
#pragma once

#include <string>

#include "platform/anim/Animator.h"

namespace aegis {

class AnimatorBlur : public Behaviour {
 public:
  Ref<Animator> _animator;  // taken on creation
  bool _isBlur = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(AnimatorBlur, (Behaviour), (), (), ())
};

class AnimatorRandomTime : public Behaviour {
 public:
  Ref<Animator> animator;
  std::string StateName;
  int layer = 0;
  float MinRandom = 0.f;
  float MaxRandom = 1.f;

  void Start() override;

  BOOST_DESCRIBE_CLASS(AnimatorRandomTime, (Behaviour),
                       (animator, StateName, layer, MinRandom, MaxRandom), (), ())
};

}  // namespace aegis
