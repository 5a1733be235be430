// A unit's health bar; never shown for one-hit units, gone at death.
#pragma once

#include "combat/Health.h"
#include "combat/Progressbar.h"

namespace aegis {

class HealthProgressbar : public Behaviour {
 public:
  Ref<Health> _damagable;

  void Awake() override { _progressbar = GetComponent<Progressbar>(); }
  void Update() override;

  BOOST_DESCRIBE_CLASS(HealthProgressbar, (Behaviour), (_damagable), (), ())

 private:
  Ref<Progressbar> _progressbar;
};

}  // namespace aegis
