// Small enums and records of the physics layer: force modes, body constraints, query options,
// ray and sweep hits, contacts and joint limits.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace aegis {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// How AddForce / AddTorque values act on a body.
enum class ForceMode {
  Force = 0,           // N (N·m for torques), spread over the next step, mass-dependent
  Impulse = 1,         // N·s, applied at once, mass-dependent
  VelocityChange = 2,  // m/s (rad/s), applied at once, ignores mass
  Acceleration = 5,    // m/s² (rad/s²), spread over the next step, ignores mass
};
BOOST_DESCRIBE_ENUM(ForceMode, Force, Impulse, VelocityChange, Acceleration)

// Per-axis freezes of a body, in world axes. Values match the usual bit layout of data files.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
BOOST_DESCRIBE_ENUM(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ,
                    FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition,
                    FreezeRotation, FreezeAll)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                           static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Discrete tests overlaps at step ends only; Continuous also sweeps the body along its motion
// so that small fast bodies cannot jump over thin colliders.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };
BOOST_DESCRIBE_ENUM(CollisionDetectionMode, Discrete, Continuous)

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };
BOOST_DESCRIBE_ENUM(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

// A ray or sweep hit. `transform` is the attached body's transform when the collider has a
// body, else the collider's own (as `rigidbody` is the body or empty).
struct RaycastHit {
  Vector3 point;         // world; for a sweep that starts overlapping: the sweep origin
  Vector3 normal;        // world, unit, facing the query; a starting overlap gives -direction
  float distance = 0.f;  // along the query direction; 0 for a starting overlap
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<Transform> transform;
};

struct ContactPoint {
  Vector3 point;           // world
  Vector3 normal;          // world, unit, pointing from the other collider towards this one
  float separation = 0.f;  // negative while penetrating
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What OnCollisionEnter receives, seen from the receiving object: every field describes the
// other side. `gameObject` and `transform` are the other body's when it has one.
struct Collision {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<Transform> transform;
  Ref<GameObject> gameObject;
  Vector3 relativeVelocity;  // the other's velocity minus this one's, before the step (m/s)
  Vector3 impulse;           // total impulse the solver applied on this side this step (N·s)
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const {
    return contacts[static_cast<std::size_t>(index)];
  }
};

// One angular limit of a character joint.
struct SoftJointLimit {
  float limit = 0.f;            // degrees
  float bounciness = 0.f;       // 0..1: how much a limb bounces back off the limit
  float contactDistance = 0.f;  // degrees; kept as data (Bullet's limits have no soft zone)
};
BOOST_DESCRIBE_STRUCT(SoftJointLimit, (), (limit, bounciness, contactDistance))

}  // namespace aegis
