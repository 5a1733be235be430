// Area damage when its own Health dies. It goes off once per death: hits on its dead Health
// do not set it off again, so explosions within each other's reach end their chain.
#pragma once

#include <array>

#include "combat/Health.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

class Explosion : public Behaviour {
 public:
  static constexpr int kMaxHits = 32;

  float _radius = 0.f;
  int _damage = 5;
  Ref<Health> _health;

  // Sweeps a sphere straight down and deals `_damage` to every Health hit (at most 32 hits).
  void Boom();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(Explosion, (Behaviour), (_radius, _damage, Boom), (), ())

 private:
  void OnReceiveDamage();
  static std::array<RaycastHit, kMaxHits>* s_hits;  // shared by all explosions
  bool _hasExploded = false;
  Ref<Health> _subscribed;
};

}  // namespace aegis
