// How far a target has come down from the height it had when the calculator was made, as a
// distance in [0, fullDistance] and a progress value (1 at distance 0, 0 at the full distance).
#pragma once

#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"

namespace aegis {

class DistanceCalculator {
 public:
  DistanceCalculator(Transform* target, float fullDistance)
      : _fullDistance(fullDistance), _target(target) {
    if (target) _initialPoint = target->position().y;
  }

  float CurrentDistance() const { return _currentDistance; }
  float ProgressValue() const { return _progressValue; }

  // A destroyed target leaves the values as they were.
  void Update() {
    Transform* t = _target.get();
    if (!t) return;
    const float d = _initialPoint + _fullDistance - t->position().y;
    _currentDistance = Mathf::Clamp(d, 0.f, Mathf::Max(_fullDistance, 0.f));
    _progressValue = Mathf::InverseLerp(_fullDistance, 0.f, _currentDistance);
  }

 private:
  float _fullDistance;
  float _initialPoint = 0.f;
  Ref<Transform> _target;
  float _currentDistance = 0.f;
  float _progressValue = 0.f;
};

}  // namespace aegis
