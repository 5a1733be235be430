// Scene-wide tuning read by combat and movement; one per game scene.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Vector2.h"

namespace aegis {

class Params : public Behaviour {
 public:
  inline static Ref<Params> Instance;

  bool isFireBySequence = true;  // the fire director runs its timed volleys only when true
  float fireRateBySequence = 0.3f;
  float bulletAutodestroyTime = 6.f;  // seconds after a bullet starts
  int fakeWinChance = 27;             // percent of reflections sent straight back
  bool isBiggerDragSetupEnabled = false;
  Vector2 initDragSettings{1.f, 2.37f};
  Vector2 biggerDragSettings{1.7f, 2.9f};

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(Params, (Behaviour),
                       (isFireBySequence, fireRateBySequence, bulletAutodestroyTime, fakeWinChance,
                        isBiggerDragSetupEnabled, initDragSettings, biggerDragSettings),
                       (), ())
};

}  // namespace aegis
