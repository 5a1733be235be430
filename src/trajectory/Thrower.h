// The throwing demo: the pointer aims at the ground, the preview shows the throw that lands
// there, a press throws a ball along it. P switches between the formula and physics previews.
#pragma once

#include "trajectory/TrajectoryDisplay.h"

namespace aegis {

class Thrower : public Behaviour {
 public:
  Ref<TrajectoryBase> _trajectory;  // what is aimed (usually a TrajectoryCallOptimazed)
  Ref<TrajectoryDisplay> _display;  // takes the launch velocity
  Ref<GameObject> _ballTemplate;    // thrown on a press
  float _launchAngle = 40.f;        // degrees above the ground
  float _groundY = 0.f;
  float _ballLifetime = 6.f;  // seconds a thrown ball stays

  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(Thrower, (Behaviour),
                       (_trajectory, _display, _ballTemplate, _launchAngle, _groundY,
                        _ballLifetime),
                       (), ())

 private:
  bool _aiming = false;
};

}  // namespace aegis
