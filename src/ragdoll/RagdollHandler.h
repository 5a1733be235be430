// Per-bone switch: makes chosen limbs physical and applies per-bone parameters. Every loop
// walks `bones` in order and skips a bone whose BonePhysics has no body.
#pragma once

#include <vector>

#include "ragdoll/BonePhysics.h"
#include "ragdoll/RagdollBodyParameters.h"

namespace aegis {

class RagdollHandler : public Behaviour {
 public:
  Ref<Rigidbody> mainRigidbody;  // data only
  std::vector<Ref<Bone>> bones;
  Ref<RagdollBodyParameters> _parameters;  // the last applied

  void ActivateAny(const std::vector<BoneType>& elements);
  void ActivateAnyRotate(const std::vector<BoneType>& elements);
  void ActivateAll();
  void DeactivateAll();
  void SetParameters(RagdollBodyParameters* parameters);

  BOOST_DESCRIBE_CLASS(RagdollHandler, (Behaviour),
                       (mainRigidbody, bones, _parameters, ActivateAll, DeactivateAll), (), ())

 private:
  template <class F>
  void ForEachBody(F&& f);
};

}  // namespace aegis
