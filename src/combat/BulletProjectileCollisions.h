// A bullet's contact handler: reports the contact to the target found on the touched object
// or its parent, then lets a reflector on the touched object turn the bullet.
#pragma once

#include "combat/BulletProjectile.h"
#include "platform/physics/Collider.h"

namespace aegis {

class BulletProjectileCollisions : public Behaviour {
 public:
  Ref<BulletProjectile> bulletProjectile;
  float ErrorReflectRandomRotation = 30.f;  // degrees of the fallback normal's yaw jitter

  void OnTriggerEnter(Collider* other) override;

  BOOST_DESCRIBE_CLASS(BulletProjectileCollisions, (Behaviour),
                       (bulletProjectile, ErrorReflectRandomRotation), (), ())
};

}  // namespace aegis
