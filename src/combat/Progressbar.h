// A bar scaled along x by points ÷ max.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class Progressbar : public Behaviour {
 public:
  Ref<GameObject> bar;
  Ref<GameObject> barBg;
  float maxPoints = 0.f;
  float curPoints = 0.f;

  // Only when `max` differs from the stored one; a `cur` of -1 means max.
  void SetupProgressbar(float max, float cur);
  void UpdateProgressbar(float points);

  void Start() override;

  BOOST_DESCRIBE_CLASS(Progressbar, (Behaviour), (bar, barBg, maxPoints, curPoints), (), ())

 private:
  Vector3 _initScale{1.f, 1.f, 1.f};
  bool _scaleKnown = false;
};

}  // namespace aegis
