// The meteor: a ballistic arc at the target (or CircularDistance ahead when the target is
// farther), ending at DestroyYPos in an area burst that hits each damageable in Aoe once.
// A meteor without a real trajectory is removed at once with one error line.
#pragma once

#include <optional>

#include "spells/SimpleProjectileWeapon.h"

namespace aegis {

class MeteorProjectile : public SimpleProjectile {
 public:
  Vector3 _velocity;

  void InitMeteor(float angle);
  // Launch velocity under the physics gravity; nothing when there is no real solution.
  static std::optional<Vector3> CalculateVelocity(const Vector3& from, const Vector3& to,
                                                  float angle);
  float MoveTick(float dt, float speed) override;
  void OnEnterToTarget(Damageable*) override {}  // contacts in flight do nothing
  BOOST_DESCRIBE_CLASS(MeteorProjectile, (SimpleProjectile), (), (), ())

 private:
  void Burst(const Vector3& at, const MeteorStats& stats);
};

class MeteorWeapon : public SimpleProjectileWeapon {
 public:
  const MeteorStats* Stat() const override { return StatsAs<MeteorData>("MeteorData"); }
  void OnEmitBullet(SimpleProjectile* p) override;
  BOOST_DESCRIBE_CLASS(MeteorWeapon, (SimpleProjectileWeapon), (), (), ())
};

}  // namespace aegis
