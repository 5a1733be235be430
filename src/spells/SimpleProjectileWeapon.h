// The plain straight-shooting weapon; its spell's data must be a SimpleSpellData.
#pragma once

#include "spells/ProjectileEmitWeapon.h"
#include "spells/SimpleProjectile.h"

namespace aegis {

using SimpleProjectileEmitter = ProjectileEmitWeapon<SimpleProjectile, StatBase>;

class SimpleProjectileWeapon : public SimpleProjectileEmitter {
 public:
  const StatBase* Stat() const override { return StatsAs<SimpleSpellData>("SimpleSpellData"); }
  void OnEmitBullet(SimpleProjectile* p) override {
    p->_isDamageOrHeal = true;
    const StatBase* s = Stat();
    p->_damage = s ? s->Damage() : 0;
  }

  BOOST_DESCRIBE_CLASS(SimpleProjectileWeapon, (SimpleProjectileEmitter), (), (), ())

 protected:
  // The stats of the spell's data as D (or a class derived from it); null after one error line
  // otherwise.
  template <class D>
  auto StatsAs(const char* expected) const -> decltype(&static_cast<const D*>(nullptr)->Stats()) {
    if (auto* d = dynamic_cast<const D*>(AttachedSpell().Data())) return &d->Stats();
    ReportBadData(expected);
    return nullptr;
  }
};

}  // namespace aegis
