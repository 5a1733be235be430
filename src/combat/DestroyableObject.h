// Destroyable props and obstacles.
#pragma once

#include "combat/BulletTarget.h"
#include "combat/Health.h"

namespace aegis {

class DestroyableObject : public BulletTarget {
 public:
  bool IsSelfDestory = true;
  bool EnemyOrPlayer = true;  // false: reflected bullets pass through
  Ref<Health> health;
  Ref<GameObject> onDestroyFx;

  void HitByBullet(BulletProjectile* bullet) override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(DestroyableObject, (BulletTarget),
                       (IsSelfDestory, EnemyOrPlayer, health, onDestroyFx), (), ())

 private:
  void OnReceiveDamage();
  Ref<Health> _subscribed;
};

// Hurt by reflected bullets only, 1 at a time, while alive; the dead barrel lets all through.
class Barrel : public BulletTarget {
 public:
  Ref<DestroyableObject> destroyableObject;

  void HitByBullet(BulletProjectile* bullet) override;

  BOOST_DESCRIBE_CLASS(Barrel, (BulletTarget), (destroyableObject), (), ())
};

// Stops reflectable bullets without taking damage.
class Sandbag : public BulletTarget {
 public:
  void HitByBullet(BulletProjectile* bullet) override;

  BOOST_DESCRIBE_CLASS(Sandbag, (BulletTarget), (), (), ())
};

// A marker.
class BarrageDamageable : public Behaviour {
 public:
  BOOST_DESCRIBE_CLASS(BarrageDamageable, (Behaviour), (), (), ())
};

}  // namespace aegis
