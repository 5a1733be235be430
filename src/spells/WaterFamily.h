// Water spells: the straight water shot that damages and pushes, the cascade that fires a ring
// of water shots, and the steam cloud that stays where it is made.
#pragma once

#include <vector>

#include "platform/core/Routine.h"
#include "spells/SimpleProjectileWeapon.h"

namespace aegis {

class WaterProjectile : public SimpleProjectile {
 public:
  void InitWater(const ::aegis::WaterStat* data) { WaterStat = data; }
  // The plain hit, then a push along the ground plane of PunchForce that costs no hit points
  // and passes every team filter.
  void DealDamage(Damageable* d) override;
  BOOST_DESCRIBE_CLASS(WaterProjectile, (SimpleProjectile), (), (), ())

 protected:
  const ::aegis::WaterStat* WaterStat = nullptr;  // the firing weapon's numbers
};

class WaterWeapon : public SimpleProjectileWeapon {
 public:
  const ::aegis::WaterStat* Stat() const override { return StatsAs<WaterData>("WaterData"); }
  void OnEmitBullet(SimpleProjectile* p) override;
  void AddSynergySpell(PickupType) override {}
  BOOST_DESCRIBE_CLASS(WaterWeapon, (SimpleProjectileWeapon), (), (), ())

 private:
  bool _reportedKind = false;
};

// A ring of shots, one per sub-weapon, starting at world forward whatever the aim. Sub-weapons
// must be WaterWeapons: others are refused, with one error line each, when the template loads.
class WaterCascadeWeapon : public SimpleProjectileWeapon {
 public:
  std::vector<Ref<SimpleProjectileWeapon>> weapons;
  SpellData _waterSpell;  // designer data

  const ::aegis::WaterStat* Stat() const override {
    return StatsAs<WaterCascadeData>("WaterCascadeData");
  }
  void OnStartUse_Internal() override;
  void Shot(Vector2 direction, Transform* target) override;
  void OnValidate() override;
  BOOST_DESCRIBE_CLASS(WaterCascadeWeapon, (SimpleProjectileWeapon), (weapons, _waterSpell), (), ())
};

// A cloud that does not move. Its first contact starts its end (DisposeTime later); until then
// it hits whatever enters it. It also ends once it has lived out its Lifetime.
class SteamProjectile : public WaterProjectile {
 public:
  float MoveTick(float dt, float speed) override;
  void OnEnterToTarget(Damageable* d) override;
  void StartDispose();
  BOOST_DESCRIBE_CLASS(SteamProjectile, (WaterProjectile), (), (), ())

 private:
  Routine Dispose(float seconds);
  RoutineHandle _isDisposing;
};

class SteamProjectileWeapon : public WaterWeapon {
 public:
  const SteamStat* Stat() const override { return StatsAs<SteamData>("SteamData"); }
  BOOST_DESCRIBE_CLASS(SteamProjectileWeapon, (WaterWeapon), (), (), ())
};

}  // namespace aegis
