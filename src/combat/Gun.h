// A gun fires volleys on order of the fire director: one delayed spawn per pattern, all from
// the muzzle position taken at the order.
#pragma once

#include <vector>

#include "combat/BulletProjectile.h"
#include "combat/WeaponInfo.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/render/ParticleSystem.h"

namespace aegis {

class Gun : public Behaviour {
 public:
  inline static Event<> OnShot;  // start of every Shoot, whatever gun

  Ref<BulletProjectile> _bulletTemplate;
  Ref<WeaponInfo> _wInfo;
  int _ammoCount = 0;  // bullets left when ammunition is finite
  bool _isInfinityAmmo = true;
  BoundEvent OnEndAmmo;  // raised instead of a bullet once ammunition is out
  Ref<Transform> bulletSpawnPosTrans;
  Ref<ParticleSystem> fxFlashBullet;
  bool isActive = true;  // stored only; the fire director does not consult it
  // The very pattern objects of `_wInfo` (shared, not copied); filled before the first frame.
  std::vector<BulletPattern*> bulletsPerShot;

  void Shoot(Transform* target);
  bool CanShot() const { return _isInfinityAmmo || _ammoCount >= 0; }
  void SetActive(bool value) { isActive = value; }
  // Deactivating the object also ends the pending spawns.
  void HideCurrentModel();

  void Start() override;

  BOOST_DESCRIBE_CLASS(Gun, (Behaviour),
                       (_bulletTemplate, _wInfo, _ammoCount, _isInfinityAmmo, OnEndAmmo,
                        bulletSpawnPosTrans, fxFlashBullet, isActive, HideCurrentModel),
                       (), ())

 private:
  Routine Spawn(Vector3 position, BulletPattern* pattern, Ref<Transform> target);
};

}  // namespace aegis
