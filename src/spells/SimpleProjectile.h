// The straight-flying projectile most families build on: it damages (or heals) what it hits.
//
// Hit effects: one per hit. A projectile that stops at its hit shows the effect there once; one
// that ends without a hit (out of range, timed out) shows it where it ends.
#pragma once

#include "spells/ProjectileBase.h"

namespace aegis {

class SimpleProjectile : public ProjectileBase {
 public:
  Ref<GameObject> _hitTemplate;
  int _damage = 0;
  bool _isDamageOrHeal = false;  // true damages, false heals

  GameObject* HitTemplate() const { return _hitTemplate.get(); }
  void Init(int value, bool isDamageOrHeal) {
    _damage = value;
    _isDamageOrHeal = isDamageOrHeal;
  }

  float MoveTick(float dt, float speed) override;
  void OnEnterToTarget(Damageable* d) override;
  virtual void DealDamage(Damageable* d);

  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(SimpleProjectile, (ProjectileBase), (_hitTemplate, _damage, _isDamageOrHeal),
                       (), ())

 protected:
  // Creates the hit effect at the projectile's place; returns it (null without a template).
  GameObject* PlayHitEffect();
  // Ends the projectile after its last hit has shown its effect (or when it must show none):
  // the end then adds no effect of its own.
  void EndAfterHit() {
    _endShown = true;
    Object::Destroy(gameObject);
  }
  bool _endShown = false;
};

}  // namespace aegis
