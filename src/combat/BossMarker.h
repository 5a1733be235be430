// Marks the boss whose health the boss slider shows.
#pragma once

#include "combat/Health.h"

namespace aegis {

class BossMarker : public Behaviour {
 public:
  inline static Ref<BossMarker> Instance;
  Ref<Health> HealthMeter;

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(BossMarker, (Behaviour), (HealthMeter), (), ())
};

}  // namespace aegis
