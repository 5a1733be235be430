// A civilian: hurt only by unreflected bullets, always by 1; "CivilDie" sounds when it falls.
#pragma once

#include "combat/UnitHolder.h"
#include "platform/render/Renderer.h"

namespace aegis {

class CivilHuman : public UnitHolder {
 public:
  // Its own unit (the same one as the inherited property designates).
  Ref<Unit> unit;
  Ref<Renderer> mRenderer;
  Ref<Material> aliveMaterial;  // data only
  Ref<Material> deadMaterial;

  void HitByBullet(BulletProjectile* bullet) override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(CivilHuman, (UnitHolder), (unit, mRenderer, aliveMaterial, deadMaterial), (),
                       ())

 private:
  void OnReceiveDamage();
  Ref<Health> _subscribed;
  bool _fallen = false;  // "CivilDie" has sounded
};

}  // namespace aegis
