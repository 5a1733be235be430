// Lightning: a straight bolt that, after each hit, turns towards the nearest living enemy it has
// not hit yet within MAXDistanceToRicochet, until its ricochets are spent. The circular pulse:
// grows and shrinks in place over its CircularDistance and hits whatever enters it.
#pragma once

#include <vector>

#include "spells/SimpleProjectileWeapon.h"

namespace aegis {

class LightingProjectile : public SimpleProjectile {
 public:
  std::vector<Ref<Damageable>> _collidedEnemys;
  int _currentRicochetCount = 0;
  Vector3 _dir, _pos;  // of the last turn

  void InitLighting(int ricochetCount) { _currentRicochetCount = ricochetCount; }
  void DealDamage(Damageable* d) override;
  void OnEnterToTarget(Damageable* d) override;
  BOOST_DESCRIBE_CLASS(LightingProjectile, (SimpleProjectile), (), (), ())

 private:
  bool HasHit(const Damageable* d) const;
};

class LightingWeapon : public SimpleProjectileWeapon {
 public:
  const LightingStat* Stat() const override { return StatsAs<LightingData>("LightingData"); }
  void OnEmitBullet(SimpleProjectile* p) override;
  BOOST_DESCRIBE_CLASS(LightingWeapon, (SimpleProjectileWeapon), (), (), ())
};

class CirculImpulsProjectile : public SimpleProjectile {
 public:
  Vector3 _normalScale;

  void OnInitBase() override;
  float MoveTick(float dt, float speed) override;
  void OnEnterToTarget(Damageable* d) override;
  BOOST_DESCRIBE_CLASS(CirculImpulsProjectile, (SimpleProjectile), (), (), ())
};

class CirculImpulsWeapon : public SimpleProjectileWeapon {
 public:
  const StatBase* Stat() const override { return StatsAs<CirculImpulsData>("CirculImpulsData"); }
  BOOST_DESCRIBE_CLASS(CirculImpulsWeapon, (SimpleProjectileWeapon), (), (), ())
};

}  // namespace aegis
