// A ball-and-socket joint with a twist range about `axis` and a swing range about each of the
// two axes across it, for ragdoll limbs. It ties the body on its own object to `connectedBody`
// (or to the world when none was ever set). The rest pose is the relative pose of the two bodies
// when the joint is made, or when anchor, axes or the connected body change.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

namespace phys {
struct JointState;
class World;
}  // namespace phys

class Rigidbody;

class CharacterJoint final : public Component {
 public:
  ~CharacterJoint() override;

  Rigidbody* connectedBody() const { return _connectedBody.get(); }
  void SetConnectedBody(Rigidbody* body);
  Vector3 anchor() const { return _anchor; }  // local to this object
  void SetAnchor(const Vector3& v);
  Vector3 axis() const { return _axis; }  // twist axis, local
  void SetAxis(const Vector3& v);
  Vector3 swingAxis() const { return _swingAxis; }  // swing 1 turns about it; local
  void SetSwingAxis(const Vector3& v);

  // Twist of this body about `axis` relative to the connected body, degrees in [-180, 180];
  // positive as Quaternion::AngleAxis turns. low <= high.
  SoftJointLimit lowTwistLimit() const { return _lowTwistLimit; }
  void SetLowTwistLimit(const SoftJointLimit& l);
  SoftJointLimit highTwistLimit() const { return _highTwistLimit; }
  void SetHighTwistLimit(const SoftJointLimit& l);
  // Swing about swingAxis, and about the axis perpendicular to both; degrees in [0, 180],
  // the smaller of the two at most 88 (the limits are Euler angles: the swing range is a box,
  // not a cone).
  SoftJointLimit swing1Limit() const { return _swing1Limit; }
  void SetSwing1Limit(const SoftJointLimit& l);
  SoftJointLimit swing2Limit() const { return _swing2Limit; }
  void SetSwing2Limit(const SoftJointLimit& l);

  // Whether the two joined bodies collide with each other.
  bool enableCollision() const { return _enableCollision; }
  void SetEnableCollision(bool value);

  void OnValidate() override;
  void _OnLiveChanged(bool live) override;

  // ---- engine state; not for game code ----
  phys::JointState* _state = nullptr;  // exists while live; owned by the physics world

 private:
  Ref<Rigidbody> _connectedBody;
  Vector3 _anchor;
  Vector3 _axis = Vector3::right;
  Vector3 _swingAxis = Vector3::up;
  SoftJointLimit _lowTwistLimit{-20.f};
  SoftJointLimit _highTwistLimit{70.f};
  SoftJointLimit _swing1Limit{40.f};
  SoftJointLimit _swing2Limit{40.f};
  bool _enableCollision = false;

  friend class phys::World;
  BOOST_DESCRIBE_CLASS(CharacterJoint, (Component), (), (),
                       (_connectedBody, _anchor, _axis, _swingAxis, _lowTwistLimit, _highTwistLimit,
                        _swing1Limit, _swing2Limit, _enableCollision))
};

}  // namespace aegis
