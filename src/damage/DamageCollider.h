// Contact damage: whatever damageable touches this object (collision or trigger) takes
// `_damageCount` from `_attachedTeam`, pushed away from here by `_force`.
#pragma once

#include "damage/Damageable.h"

namespace aegis {

class DamageCollider : public Behaviour {
 public:
  Team _attachedTeam = Team::Enemy;
  int _damageCount = 1;
  float _force = 1.f;

  void OnEnable() override { _isEnable = true; }
  void OnDisable() override { _isEnable = false; }
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider* other) override;

  BOOST_DESCRIBE_CLASS(DamageCollider, (Behaviour), (_attachedTeam, _damageCount, _force), (), ())

 private:
  void ThrowDamage(Damageable* d);
  bool _isEnable = false;
};

}  // namespace aegis
