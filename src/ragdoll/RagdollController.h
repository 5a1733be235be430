// A one-way limp switch that also stops the animation, then freezes the body after
// `autodisableTime` seconds.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class RagdollController : public Behaviour {
 public:
  Ref<Animator> animator;
  std::vector<Ref<Rigidbody>> allRigidBodies;
  std::vector<Ref<Collider>> otherColliders;  // of the animated character
  bool isRagdollActive = false;               // shown as data only
  bool isNeedAutodisable = false;
  float autodisableTime = 5.f;  // seconds; keeps counting below 0, re-freezing each frame

  void MakePhysical();

  void Awake() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(RagdollController, (Behaviour),
                       (animator, allRigidBodies, otherColliders, isRagdollActive,
                        isNeedAutodisable, autodisableTime, MakePhysical),
                       (), ())

 private:
  // The colliders the freeze switches off, per body, as found on its object; looked up again
  // when the object's components change. The freeze runs every frame once due.
  struct FreezeLookup {
    Ref<GameObject> object;
    std::uint32_t version = 0;
    Collider* colliders[3] = {};
  };
  std::vector<FreezeLookup> _lookups;
};

}  // namespace aegis
