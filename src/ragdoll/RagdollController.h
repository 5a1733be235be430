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
};

}  // namespace aegis
