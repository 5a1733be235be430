// A bullet target that is a unit with a ragdoll.
#pragma once

#include "combat/BulletTarget.h"
#include "combat/Health.h"
#include "ragdoll/Ragdoll.h"

namespace aegis {

class UnitHolder : public BulletTarget {
 public:
  // The properties `unit` and `RagdollController`, over the data fields below.
  Unit* unit() const { return _unit.get(); }
  Ragdoll* RagdollController() const { return _ragdollController.get(); }

  Ref<Unit> _unit;
  Ref<Ragdoll> _ragdollController;

  BOOST_DESCRIBE_CLASS(UnitHolder, (BulletTarget), (_unit, _ragdollController), (), ())
};

}  // namespace aegis
