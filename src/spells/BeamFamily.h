// The two weapons that fire no ProjectileEmitWeapon shots: the laser beam, which damages the
// first damageable along its direction on every tick, and the lightning air strike, which
// drops strikes at random spots around the weapon.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/LineRenderer.h"
#include "spells/WeaponBase.h"

namespace aegis {

class LaserWeapon : public WeaponBase {
 public:
  Ref<GameObject> _laserObj;
  bool _isMirrorLaser = false;
  float _endPointOffset = 0.f;
  std::vector<Ref<LineRenderer>> _lineRenderers;
  Ref<GameObject> _endPoint;
  Vector3 _direction;  // from the template; the weapon's forward when left at zero

  const StatBase* BaseStats() const override;
  int SetStartBulletCount() const override;
  void OnStartUse_Internal() override;
  void OnStartShot() override;
  void OnEndShot() override;
  void UpdateLaserSettings(float distance);
  void Update() override;

  BOOST_DESCRIBE_CLASS(LaserWeapon, (WeaponBase),
                       (_laserObj, _isMirrorLaser, _endPointOffset, _lineRenderers, _endPoint,
                        _direction),
                       (), ())

 private:
  Routine DamageTick();
  void ThrowDamage(const StatBase& stats);
  Vector3 Direction() const;
  inline static std::array<RaycastHit, 50>* _results = nullptr;  // shared, made once
};

class LightingAirStrikeProjectile : public Behaviour {
 public:
  float Lifetime = 0.f;  // seconds
  int Damage = 0;
  Damageable::Team Team = Damageable::Team::Player;

  void Start() override;
  void OnTriggerEnter(Collider* other) override;
  BOOST_DESCRIBE_CLASS(LightingAirStrikeProjectile, (Behaviour), (Lifetime, Damage), (), ())

 private:
  Routine Live();
};

// A charge of ShotsCount strikes, one per ShotDelay while shooting; a spent charge sets the
// ammunition to 0, which ends the spell. A spell with infinite ammunition never ends that way,
// so it recharges; every strike still waits its delay (at least one physics step), and a
// charge of 0 strikes simply stops, so the routine never spins.
class LightingAirStrikeWeapon : public WeaponBase {
 public:
  Ref<LightingAirStrikeProjectile> _projectile;

  const LightingAirStrikeData* _data() const;
  int RemainAmmo() const { return _remainAmmo; }
  const StatBase* BaseStats() const override;
  int SetStartBulletCount() const override { return 1; }
  void OnStartUse_Internal() override;
  void OnStartShot() override;
  void OnEndShot() override;

  BOOST_DESCRIBE_CLASS(LightingAirStrikeWeapon, (WeaponBase), (_projectile), (), ())

 private:
  Routine Strikes();
  void CreateStrike(const LightingAirStrikeData& data);
  void OnCountChanged(int count);
  RoutineHandle _strikeRoutine;
  int _remainAmmo = 0;
  bool _subscribed = false;
};

}  // namespace aegis
