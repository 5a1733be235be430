// One bone's physical parts (each may be absent) and its constraints as the scene set them.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "ragdoll/RagdollTypes.h"

namespace aegis {

class RagdollHandler;

class BonePhysics : public Behaviour {
 public:
  Ref<RagdollHandler> mainHandler;
  BoneType ragdollType = BoneType::Pelvis;
  Ref<Rigidbody> attachedRigidbody;
  Ref<CharacterJoint> attachedJoint;
  Ref<Collider> _collider;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;  // captured before the first frame

  // Nothing when `p` is null; applies only to the parts present.
  void SetParameters(const RagdollBoneParameters* p);
  // Editor-time wiring from the object and its parents.
  void Reset();

  void Start() override;

  BOOST_DESCRIBE_CLASS(BonePhysics, (Behaviour),
                       (mainHandler, ragdollType, attachedRigidbody, attachedJoint, _collider,
                        constraints),
                       (), ())
};

class Bone : public Behaviour {
 public:
  BonePhysics* Physics() const { return _physics.get(); }
  // Editor-time: the first BonePhysics on this object or below.
  void Reset();

  BOOST_DESCRIBE_CLASS(Bone, (Behaviour), (), (), (_physics))

 private:
  Ref<BonePhysics> _physics;
};

}  // namespace aegis
