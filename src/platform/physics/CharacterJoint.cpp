/*
 * Keeps a joint's settings and passes changes on to the physics world. Setters store the value
 * first, then mark the world's joint state dirty; while the joint is not live there is no state,
 * and the stored fields wait until AddJoint.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

using phys::World;

namespace {
// `newRestPose` is true for changes of anchor, axes or connected body, false for limits and the
// collision switch, which leave the rest pose as it was.
void Changed(phys::JointState* s, bool newRestPose) {
  if (s) World::Get().MarkJointDirty(s, newRestPose);
}
}  // namespace

CharacterJoint::~CharacterJoint() {
  // Peek, unlike Get, may return null, so the world may already be gone here.
  if (_state)
    if (World* w = World::Peek()) w->RemoveJoint(this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
  _connectedBody = body;
  Changed(_state, true);
}
void CharacterJoint::SetAnchor(const Vector3& v) {
  _anchor = v;
  Changed(_state, true);
}
void CharacterJoint::SetAxis(const Vector3& v) {
  _axis = v;
  Changed(_state, true);
}
void CharacterJoint::SetSwingAxis(const Vector3& v) {
  _swingAxis = v;
  Changed(_state, true);
}
void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& l) {
  _lowTwistLimit = l;
  Changed(_state, false);
}
void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& l) {
  _highTwistLimit = l;
  Changed(_state, false);
}
void CharacterJoint::SetSwing1Limit(const SoftJointLimit& l) {
  _swing1Limit = l;
  Changed(_state, false);
}
void CharacterJoint::SetSwing2Limit(const SoftJointLimit& l) {
  _swing2Limit = l;
  Changed(_state, false);
}
void CharacterJoint::SetEnableCollision(bool value) {
  _enableCollision = value;
  Changed(_state, false);
}

// Which field was edited is unknown here, so the rest pose is taken anew.
void CharacterJoint::OnValidate() { Changed(_state, true); }

void CharacterJoint::_OnLiveChanged(bool live) {
  if (!live) {
    if (World* w = World::Peek()) w->RemoveJoint(this);
    return;
  }
  // A missing body is only logged; the joint is still added.
  if (!GetComponent<Rigidbody>())
    Log::Error("CharacterJoint on " + GetName() + " needs a Rigidbody on the same object");
  World::Get().AddJoint(this);
}

AEGIS_REGISTER_CLASS(CharacterJoint);
static const bool kJointNames = phys::PlainFieldNames(ClassOf<CharacterJoint>());

}  // namespace aegis
