// This game's base of everything a bullet can hit; each kind decides by the reflection rule
// whether a contact hurts it. Unrelated to the team-aware Damageable framework.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class BulletProjectile;

class BulletTarget : public Behaviour {
 public:
  virtual void HitByBullet(BulletProjectile* bullet) = 0;

  BOOST_DESCRIBE_CLASS(BulletTarget, (Behaviour), (), (), ())
};

}  // namespace aegis
