// The switch every unit holds: limp (dynamic bodies, colliders on) or animated (kinematic
// bodies, colliders off). Whatever else the switch needs is bound to its two events.
#pragma once

#include <vector>

#include "platform/core/BoundEvent.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class Ragdoll : public Behaviour {
 public:
  float _mass = 0.f;  // total; shared evenly over `_rbs` on both switches
  std::vector<Ref<Rigidbody>> _rbs;
  Ref<Rigidbody> _centerBody;
  std::vector<Ref<Collider>> _colliders;  // enabled only while limp
  BoundEvent _onEnableRagdoll;
  BoundEvent _onDisableRagdoll;

  Rigidbody* CenterBody() const { return _centerBody.get(); }
  // No state is kept: every call applies and raises again.
  void SetIsRagdollActive(bool value);

  void Awake() override { SetIsRagdollActive(false); }

  BOOST_DESCRIBE_CLASS(Ragdoll, (Behaviour),
                       (_mass, _rbs, _centerBody, _colliders, _onEnableRagdoll, _onDisableRagdoll),
                       (), ())
};

}  // namespace aegis
