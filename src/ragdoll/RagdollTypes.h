// Records of the per-bone ragdoll: bone kinds, joint limits and per-bone parameters.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

// The value ties a bone to its parameters: RagdollHandler compares BonePhysics::ragdollType with
// RagdollBoneParameters::type. The numbers are explicit, so moving a line does not change them.
enum class BoneType : std::int32_t {
  Pelvis = 0,
  LeftHips = 1,
  LeftKnee = 2,
  LeftFoot = 3,
  RightHips = 4,
  RightKnee = 5,
  RightFoot = 6,
  LeftArm = 7,
  LeftElbow = 8,
  RightArm = 9,
  RightElbow = 10,
  MiddleSpine = 11,
  Head = 12,
};
// Reflection sees just the names listed here, so a new enumerator must be added in both places.
BOOST_DESCRIBE_ENUM(BoneType, Pelvis, LeftHips, LeftKnee, LeftFoot, RightHips, RightKnee, RightFoot,
                    LeftArm, LeftElbow, RightArm, RightElbow, MiddleSpine, Head)

struct LimitSettings {
  float limit = 0.f;  // degrees
  float bounciness = 0.f;
  float contactDistance = 0.f;
  // The values are passed by position, so their order must match SoftJointLimit.
  SoftJointLimit Get() const { return {limit, bounciness, contactDistance}; }
};
BOOST_DESCRIBE_STRUCT(LimitSettings, (), (limit, bounciness, contactDistance))

struct RagdollBoneParameters {
  BoneType type = BoneType::Pelvis;
  float mass = 3.125f;
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // May be unset; BonePhysics::SetParameters then hands the collider a null material.
  Ref<PhysicMaterial> physicsMaterial;
  LimitSettings lowTwist;
  LimitSettings highTwist;
  LimitSettings swing1;
  LimitSettings swing2;
};
BOOST_DESCRIBE_STRUCT(RagdollBoneParameters, (),
                      (type, mass, drag, angularDrag, useGravity, physicsMaterial, lowTwist,
                       highTwist, swing1, swing2))

}  // namespace aegis
