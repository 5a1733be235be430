// Turns reflectable bullets around; on the "PlayerShield" it also marks them reflected, which
// lets them hurt enemies and spare civilians.
#pragma once

#include "combat/BulletProjectile.h"

namespace aegis {

class BulletsReflector : public Behaviour {
 public:
  float speedAddOnReflect = 0.f;  // added to the bullet's speed at every reflection

  void HitByBullet(BulletProjectile* bullet, const Vector3& normal);

  BOOST_DESCRIBE_CLASS(BulletsReflector, (Behaviour), (speedAddOnReflect), (), ())
};

}  // namespace aegis
