// Turns its object without end: one turn of `_direction` degrees every 1 / `_speed` seconds.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace aegis {

class Rotatable : public Behaviour {
 public:
  float _speed = 0.2f;                  // turns per second
  Vector3 _direction{0.f, 360.f, 0.f};  // degrees of one turn

  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(Rotatable, (Behaviour), (_speed, _direction), (), ())

 private:
  Tween _tween;
};

}  // namespace aegis
