// A rigid body: gives its object (and the colliders on it and on children without a body of
// their own) mass, velocity and the response to contacts, forces and joints.
//
// Writing the transform teleports the body before the next step; after each step the body
// writes its pose back to the transform. A kinematic body follows its transform and moves with
// MovePosition / MoveRotation, which push what is in the way during the next step.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

namespace phys {
struct BodyState;
}

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return _mass; }  // kg; clamped to >= 1e-7
  void SetMass(float value);
  float drag() const { return _drag; }  // 1/s: each step keeps max(0, 1 - drag·dt) of the speed
  void SetDrag(float value);
  float angularDrag() const { return _angularDrag; }  // 1/s, as drag
  void SetAngularDrag(float value);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return _isKinematic; }
  // Switching to dynamic starts the body at rest; switching to kinematic stops it.
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return _constraints; }
  void SetConstraints(RigidbodyConstraints value);
  // Continuous on a dynamic body: a solid one stops where it would have skipped over
  // something; one with only trigger colliders is swept along each step, reports everything
  // it passed and halts the step at the first new touch (so the report comes from there).
  CollisionDetectionMode collisionDetectionMode() const { return _collisionDetectionMode; }
  void SetCollisionDetectionMode(CollisionDetectionMode value);

  Vector3 velocity() const;            // m/s, world
  void SetVelocity(const Vector3& v);  // frozen axes stay 0
  Vector3 angularVelocity() const;     // rad/s, world
  void SetAngularVelocity(const Vector3& w);

  // The body's pose (its object's pose while the body is not simulated). Setting teleports the
  // body and its transform at once.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  // Kinematic moves: the body travels there during the next step (velocity from the move,
  // so it pushes dynamic bodies). On a dynamic body they teleport at the next step.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  // Ignored by kinematic bodies; wakes a sleeping body.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);  // local axes
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // Centre of mass: the colliders' volume-weighted centre, in the object's local frame.
  Vector3 centerOfMass() const;
  Vector3 worldCenterOfMass() const;

  // A body with only trigger colliders never sleeps.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnValidate() override;
  void _OnLiveChanged(bool live) override;

  // ---- engine state; not for game code ----
  phys::BodyState* _state = nullptr;  // exists while live; owned by the physics world
  Vector3 _heldVelocity;              // velocities set while not simulated
  Vector3 _heldAngularVelocity;

 private:
  float _mass = 1.f;
  float _drag = 0.f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;
  CollisionDetectionMode _collisionDetectionMode = CollisionDetectionMode::Discrete;

  BOOST_DESCRIBE_CLASS(Rigidbody, (Component), (), (),
                       (_mass, _drag, _angularDrag, _useGravity, _isKinematic, _constraints,
                        _collisionDetectionMode))
};

}  // namespace aegis
