/*
 * Puts a component's mass, damping, velocity and force calls onto a Bullet body held by the
 * physics world. `_state` decides the path: while it is null, setters store fields, velocities go
 * to held copies and pose calls act on the transform; while it is set, the same calls also reach
 * the body. `_OnLiveChanged` asks the world to add or remove that body. Pose reads call CatchUp
 * before they look at the state, and centre-of-mass reads call Flush first.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace aegis {

using phys::FromBt;
using phys::ToBt;
using phys::World;

// Peek can return null, so a component destroyed when there is no world skips the removal.
Rigidbody::~Rigidbody() {
  if (_state)
    if (World* w = World::Peek()) w->RemoveBody(this);
}

// The floor of 1e-7 keeps the inverse mass finite. A kinematic or non-simulated body only stores
// the value.
void Rigidbody::SetMass(float value) {
  _mass = std::max(value, 1e-7f);
  if (!_state || _isKinematic) return;
  btRigidBody* rb = _state->rb.get();
  // Inertia grows with mass, so it is computed again from the shape; otherwise the body would turn
  // as if it still had its old mass.
  btVector3 inertia(0, 0, 0);
  rb->getCollisionShape()->calculateLocalInertia(_mass, inertia);
  rb->setMassProps(_mass, inertia);
  // The world-space tensor is derived from the local inertia and the current rotation, so it must
  // be rebuilt after setMassProps.
  rb->updateInertiaTensor();
}

void Rigidbody::SetDrag(float value) {
  _drag = std::max(value, 0.f);
  if (_state) World::Get().ApplyDamping(_state);
}

void Rigidbody::SetAngularDrag(float value) {
  _angularDrag = std::max(value, 0.f);
  if (_state) World::Get().ApplyDamping(_state);
}

void Rigidbody::SetUseGravity(bool value) {
  _useGravity = value;
  if (!_state) return;
  World::Get().ApplyGravity(_state);
  // Bullet does not integrate a sleeping body, so without this one asleep in mid-air would hang
  // there after gravity is switched on.
  _state->rb->activate(true);
}

void Rigidbody::SetIsKinematic(bool value) {
  // Without this return, setting the same value again would stop a moving body.
  if (_isKinematic == value) return;
  _isKinematic = value;
  if (!_state) return;
  _state->rb->setLinearVelocity(btVector3(0, 0, 0));
  _state->rb->setAngularVelocity(btVector3(0, 0, 0));
  World::Get().MarkBodyDirty(_state);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  // Unchanged flags change nothing: callers that reapply a freeze every frame cost nothing.
  if (_constraints == value) return;
  _constraints = value;
  if (_state) World::Get().ApplyFactors(_state);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
  _collisionDetectionMode = value;
  if (_state) World::Get().ApplyCcd(_state);
}

Vector3 Rigidbody::velocity() const {
  return _state ? FromBt(_state->rb->getLinearVelocity()) : _heldVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!_state) {
    _heldVelocity = v;
    return;
  }
  if (_isKinematic) return;
  btRigidBody* rb = _state->rb.get();
  // The factor is applied per axis: (3, 2, 1) with a factor of (1, 0, 1) becomes (3, 0, 1). It
  // comes before the comparison below because the body holds the scaled value.
  const btVector3 next = ToBt(v) * rb->getLinearFactor();
  // A bullet's mover writes the same velocity every frame. Bit for bit (-0 and 0 differ), the
  // same velocity again changes nothing for a light body, which has nothing to wake.
  if (_state->light &&
      std::memcmp(next.m_floats, rb->getLinearVelocity().m_floats, 3 * sizeof(btScalar)) == 0)
    return;
  rb->setLinearVelocity(next);
  // A light body never sleeps: nothing to wake.
  if (!_state->light && (v.x != 0.f || v.y != 0.f || v.z != 0.f)) rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return _state ? FromBt(_state->rb->getAngularVelocity()) : _heldAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!_state) {
    _heldAngularVelocity = w;
    return;
  }
  if (_isKinematic) return;
  btRigidBody* rb = _state->rb.get();
  rb->setAngularVelocity(ToBt(w) * rb->getAngularFactor());
  if (w.x != 0.f || w.y != 0.f || w.z != 0.f) rb->activate(true);
}

// Reads ObjectPose and not the Bullet transform, whose origin is the centre of mass and can lie
// away from the object's origin.
Vector3 Rigidbody::position() const {
  if (!_state) return transform->position();
  World::Get().CatchUp(_state);
  return FromBt(_state->ObjectPose().getOrigin());
}

Quaternion Rigidbody::rotation() const {
  if (!_state) return transform->rotation();
  World::Get().CatchUp(_state);
  return FromBt(_state->ObjectPose().getRotation());
}

// CatchUp comes before the transform is overwritten, so the rotation kept by the teleport is the
// current one. The transform and the body then receive the same position.
void Rigidbody::SetPosition(const Vector3& p) {
  if (_state) World::Get().CatchUp(_state);
  transform->SetPosition(p);
  if (!_state) return;
  World& w = World::Get();
  w.Teleport(_state, btTransform(_state->ObjectPose().getRotation(), ToBt(p)));
  w.WroteTransform(_state);
}

void Rigidbody::SetRotation(const Quaternion& q) {
  // Normalized once, so the transform and the body share one unit quaternion.
  const Quaternion n = q.normalized();
  if (_state) World::Get().CatchUp(_state);
  transform->SetRotation(n);
  if (!_state) return;
  World& w = World::Get();
  w.Teleport(_state, btTransform(ToBt(n), _state->ObjectPose().getOrigin()));
  w.WroteTransform(_state);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!_state) {
    transform->SetPosition(p);
    return;
  }
  // Only records the target; a second call before the next step replaces the first. The flag is
  // separate because any position, the origin included, is a valid target.
  _state->movePosition = p;
  _state->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!_state) {
    transform->SetRotation(q);
    return;
  }
  _state->moveRotation = q.normalized();
  _state->hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!_state || _isKinematic) return;
  btRigidBody* rb = _state->rb.get();
  const btVector3 f = ToBt(force);
  // Woken first, since a force on a sleeping body would not move it.
  rb->activate(true);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass, so multiplying here cancels it: 10 on a 2 kg body is a force of 20
      // and an acceleration of 10.
      rb->applyCentralForce(f * _mass);
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Bullet's force and impulse calls apply the linear factor themselves; this direct write has
      // to do it here.
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!_state || _isKinematic) return;
  btRigidBody* rb = _state->rb.get();
  const btVector3 t = ToBt(torque);
  rb->activate(true);
  // Acceleration needs the world inertia tensor: R · I_local · Rᵀ.
  const auto inertiaTimes = [rb](const btVector3& a) {
    const btMatrix3x3& r = rb->getWorldTransform().getBasis();
    // The transpose undoes the rotation, taking the vector into body axes, where inertia is one
    // number per axis. With no rotation and inertia (1, 2, 3), an acceleration of (0, 5, 0) needs
    // a torque of (0, 10, 0).
    const btVector3 local = r.transpose() * a;
    return r * (local * rb->getLocalInertia());
  };
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      rb->applyTorque(inertiaTimes(t));
      break;
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
  if (!_state || _isKinematic) return;
  btRigidBody* rb = _state->rb.get();
  const btVector3 f = ToBt(force);
  // Offset from the centre of mass in world axes. A force of (0, 0, 10) at (1, 0, 0) pushes the
  // body and adds a torque of (0, -10, 0).
  const btVector3 arm = ToBt(worldPoint) - rb->getCenterOfMassPosition();
  rb->activate(true);
  switch (mode) {
    case ForceMode::Force:
      rb->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      rb->applyForce(f * _mass, arm);
      break;
    case ForceMode::Impulse:
      rb->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      rb->applyImpulse(f * _mass, arm);
      break;
  }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  if (!_state) return Vector3::zero;
  World::Get().CatchUp(_state);
  const btRigidBody* rb = _state->rb.get();
  // Linear velocity plus the spin's share at that offset, so a spinning body gives different
  // results at different points.
  return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

Vector3 Rigidbody::centerOfMass() const {
  if (!_state) return Vector3::zero;
  World::Get().Flush();
  return FromBt(_state->frame.getOrigin());
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (!_state) return transform->position();
  World::Get().Flush();
  World::Get().CatchUp(_state);
  return FromBt(_state->rb->getCenterOfMassPosition());
}

bool Rigidbody::IsSleeping() const {
  return _state && _state->inWorld && _state->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!_state) return;
  btRigidBody* rb = _state->rb.get();
  // Both velocities are cleared so that a later wake-up does not resume the old motion.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (_state) _state->rb->activate(true);
}

void Rigidbody::OnValidate() {
  // Repeats SetMass's floor for a value that reached the field without the setter.
  _mass = std::max(_mass, 1e-7f);
  if (_state) World::Get().MarkBodyDirty(_state);
}

void Rigidbody::_OnLiveChanged(bool live) {
  if (live)
    World::Get().AddBody(this);
  else if (World* w = World::Peek())
    w->RemoveBody(this);
}

AEGIS_REGISTER_CLASS(Rigidbody);
static const bool kRigidbodyNames = phys::PlainFieldNames(ClassOf<Rigidbody>());

}  // namespace aegis
