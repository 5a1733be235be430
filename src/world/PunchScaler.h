// A quick elastic squash of a target's scale, restarted from its resting scale on every call.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class PunchScaler : public Behaviour {
 public:
  Ref<Transform> _target;
  Vector2 _strength{0.5f, 0.5f};
  float _animationDuration = 0.2f;  // seconds
  Vector3 _initialScale = Vector3::one;

  void Scale();

  void Start() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(PunchScaler, (Behaviour), (_target, _strength, _animationDuration, Scale),
                       (), ())

 private:
  bool _recorded = false;
};

}  // namespace aegis
