// A small abstraction over a rigid body for bodies a trajectory preview moves.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class PhysicBodyBase : public Behaviour {
 public:
  Rigidbody* rb() const { return _rb.get(); }

  virtual void OnAwake() {}
  virtual Vector3 velocity() const = 0;
  virtual void SetVelocity(const Vector3& v) = 0;
  virtual Vector3 angularVelocity() const = 0;
  virtual void SetAngularVelocity(const Vector3& v) = 0;
  virtual void PhysicStepInternal(float deltaTime) = 0;
  virtual void OnEnterToWater() = 0;
  virtual void OnCollision(const Collision& /*collision*/) {}

  void PhysicStep(float deltaTime) { PhysicStepInternal(deltaTime); }
  const std::vector<Vector3>& collisionPoints() const { return _collisionPoints; }

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

  BOOST_DESCRIBE_CLASS(PhysicBodyBase, (Behaviour), (), (), ())

 protected:
  std::vector<Vector3> _collisionPoints;

 private:
  Ref<Rigidbody> _rb;
};

// Velocities pass through to the rigid body; without one, each access logs its name and a read
// gives zero.
class RigidbodyPhysicBodyWrapper : public PhysicBodyBase {
 public:
  Vector3 velocity() const override;
  void SetVelocity(const Vector3& v) override;
  Vector3 angularVelocity() const override;
  void SetAngularVelocity(const Vector3& v) override;
  void PhysicStepInternal(float) override {}
  void OnEnterToWater() override {}

  BOOST_DESCRIBE_CLASS(RigidbodyPhysicBodyWrapper, (PhysicBodyBase), (), (), ())
};

}  // namespace aegis
