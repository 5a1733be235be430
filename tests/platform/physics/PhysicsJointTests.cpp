// Character joints: twist and swing limits hold under hard pushes and follow run-time changes.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

#include "platform/core/Instantiate.h"
#include "platform/physics/CharacterJoint.h"

namespace aegis {
namespace {

using testing::BodyKind;
using testing::MakeThing;

// Twist of a rotation about x, and where it swings the x axis, in degrees.
float TwistAboutX(const Quaternion& q) { return 2.f * std::atan2(q.x, q.w) * Mathf::Rad2Deg; }
float SwingAboutY(const Quaternion& q) {
  const Vector3 d = q * Vector3::right;
  return std::atan2(-d.z, d.x) * Mathf::Rad2Deg;  // +y turns +x towards -z
}
float SwingAboutZ(const Quaternion& q) {
  const Vector3 d = q * Vector3::right;
  return std::atan2(d.y, d.x) * Mathf::Rad2Deg;
}

// A limb along +x hanging from a kinematic parent at the origin: twist in [-20, 50], swing 30
// about y (swing 1) and 60 about z (swing 2).
struct Limb {
  testing::TestWorld world;
  Rigidbody* parent;
  Rigidbody* limb;
  CharacterJoint* joint;

  Limb() {
    world.frameTime = 0.02f;
    auto p = MakeThing("Parent", {0, 0, 0}, BodyKind::Kinematic);
    testing::AddBox(p.go, {0.3f, 0.3f, 0.3f});
    parent = p.rb;
    GameObject* arm = GameObject::Create("Limb", p.go->transform);
    arm->transform->SetLocalPosition({0.5f, 0, 0});
    limb = arm->AddComponent<Rigidbody>();
    limb->SetUseGravity(false);
    limb->SetAngularDrag(0.f);
    auto* capsule = arm->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetHeight(1.f);
    capsule->SetRadius(0.1f);
    joint = arm->AddComponent<CharacterJoint>();
    joint->SetConnectedBody(parent);
    joint->SetAnchor({-0.5f, 0, 0});
    joint->SetAxis(Vector3::right);
    joint->SetSwingAxis(Vector3::up);
    joint->SetLowTwistLimit({-20.f});
    joint->SetHighTwistLimit({50.f});
    joint->SetSwing1Limit({30.f});
    joint->SetSwing2Limit({60.f});
  }
  // Hard pushes: 200 rad/s² about `axis`, whatever the inertia about it.
  void Push(const Vector3& axis, int steps) {
    for (int i = 0; i < steps; ++i) {
      limb->AddTorque(axis * 200.f, ForceMode::Acceleration);
      world.Step();
    }
  }
  Quaternion relative() const { return Quaternion::Inverse(parent->rotation()) * limb->rotation(); }
};

struct LimitCase {
  const char* name;
  Vector3 push;
  float (*measure)(const Quaternion&);
  float limit;  // signed: the side the push goes to
};

class PhysicsJointLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PhysicsJointLimits, LimbPushedHardStopsAtItsLimit) {
  const LimitCase& c = GetParam();
  Limb rig;
  rig.Push(c.push, 100);
  const float angle = c.measure(rig.relative());
  constexpr float kTolerance = 3.f;  // degrees the solver may overshoot by
  EXPECT_LE(std::abs(angle), std::abs(c.limit) + kTolerance) << angle;
  EXPECT_GE(angle * c.limit, c.limit * c.limit * 0.8f) << angle;  // it did reach the limit
  // The anchor holds: the limb's near end stays at the parent.
  const Vector3 nearEnd = rig.limb->transform->TransformPoint({-0.5f, 0, 0});
  EXPECT_LT(nearEnd.magnitude(), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsJointLimits,
    ::testing::Values(LimitCase{"TwistUpToHigh", Vector3::right, &TwistAboutX, 50.f},
                      LimitCase{"TwistDownToLow", Vector3::left, &TwistAboutX, -20.f},
                      LimitCase{"Swing1AboutSwingAxis", Vector3::up, &SwingAboutY, 30.f},
                      LimitCase{"Swing1OtherWay", Vector3::down, &SwingAboutY, -30.f},
                      LimitCase{"Swing2AboutTheThirdAxis", Vector3::forward, &SwingAboutZ, 60.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsJoints, LimitsWrittenAtRunTimeApply) {
  Limb rig;
  rig.Push(Vector3::up, 60);
  EXPECT_GT(SwingAboutY(rig.relative()), 24.f);
  rig.joint->SetSwing1Limit({10.f});
  EXPECT_FLOAT_EQ(rig.joint->swing1Limit().limit, 10.f);
  rig.Push(Vector3::up, 60);
  EXPECT_LE(SwingAboutY(rig.relative()), 13.f);
}

TEST(PhysicsJoints, RestPoseIsTheOneTheJointWasMadeIn) {
  // An animated character poses its limbs before the world first steps; the limits must still
  // hold about the pose the rig was built in, or a limp body snaps to its last animated pose.
  Limb rig;
  rig.joint->SetLowTwistLimit({-5.f});
  rig.joint->SetHighTwistLimit({5.f});
  rig.limb->transform->SetLocalRotation(Quaternion::AngleAxis(40.f, Vector3::right));
  rig.world.Step(30);
  EXPECT_LT(std::abs(TwistAboutX(rig.relative())), 8.f) << TwistAboutX(rig.relative());
  // A new rest pose once the connected body is set again.
  rig.limb->transform->SetLocalRotation(Quaternion::AngleAxis(30.f, Vector3::right));
  rig.joint->SetConnectedBody(rig.parent);
  rig.world.Step(30);
  EXPECT_NEAR(TwistAboutX(rig.relative()), 30.f, 3.f);
}

TEST(PhysicsJoints, KinematicAnchorWithoutCollidersLeadsItsLimb) {
  // A kinematic body without colliders may sleep through its moves, but not while a joint ties
  // a dynamic body to it.
  Limb rig;
  rig.parent->gameObject->GetComponent<BoxCollider>()->SetEnabled(false);
  rig.limb->SetUseGravity(true);
  for (int i = 1; i <= 50; ++i) {
    rig.parent->transform->SetPosition({0.02f * static_cast<float>(i), 0.f, 0.f});
    rig.world.Step();
  }
  const Vector3 nearEnd = rig.limb->transform->TransformPoint({-0.5f, 0, 0});
  EXPECT_LT(Vector3::Distance(nearEnd, rig.parent->position()), 0.03f) << nearEnd;
}

TEST(PhysicsJoints, AnimatedRigWithCollidersOffFallsAsOneWhenLetGo) {
  // A ragdoll while its character lives: kinematic bones posed every step, colliders off.
  Limb rig;
  GameObject* floor = testing::MakeFloor();
  floor->transform->SetPosition({0.f, -2.5f, 0.f});  // top face at y = -2
  auto* limbCollider = rig.limb->GetComponent<CapsuleCollider>();
  auto* parentCollider = rig.parent->GetComponent<BoxCollider>();
  rig.limb->SetIsKinematic(true);
  limbCollider->SetEnabled(false);
  parentCollider->SetEnabled(false);
  for (int i = 0; i < 20; ++i) {
    rig.limb->transform->SetLocalRotation(
        Quaternion::AngleAxis(static_cast<float>(i), Vector3::up));
    rig.world.Step();
  }
  for (Rigidbody* rb : {rig.parent, rig.limb}) {
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
  }
  limbCollider->SetEnabled(true);
  parentCollider->SetEnabled(true);
  rig.world.Step(100);
  EXPECT_NEAR(rig.parent->position().y, -1.85f, 0.05f);  // resting on the floor
  EXPECT_LT(rig.limb->position().y, -1.8f);
  const Vector3 nearEnd = rig.limb->transform->TransformPoint({-0.5f, 0, 0});
  EXPECT_LT(Vector3::Distance(nearEnd, rig.parent->position()), 0.03f) << nearEnd;
}

TEST(PhysicsJoints, RigCarriedWhileDormantIsFoundWhereItWasCarried) {
  // Dormant bones skip the per-step move; reads and the wake-up must still see the new pose.
  Limb rig;
  GameObject* floor = testing::MakeFloor();
  floor->transform->SetPosition({0.f, -2.5f, 0.f});
  rig.limb->SetIsKinematic(true);
  rig.limb->GetComponent<CapsuleCollider>()->SetEnabled(false);
  rig.parent->GetComponent<BoxCollider>()->SetEnabled(false);
  rig.world.Step();
  for (int i = 1; i <= 10; ++i) {
    rig.parent->transform->SetPosition({0.3f * static_cast<float>(i), 0.f, 0.f});
    rig.world.Step();
  }
  EXPECT_NEAR(rig.parent->position().x, 3.f, 1e-4f);
  EXPECT_NEAR(rig.limb->worldCenterOfMass().x, rig.limb->transform->position().x, 0.6f);
  for (Rigidbody* rb : {rig.parent, rig.limb}) {
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
  }
  rig.limb->GetComponent<CapsuleCollider>()->SetEnabled(true);
  rig.parent->GetComponent<BoxCollider>()->SetEnabled(true);
  rig.world.Step(100);
  EXPECT_NEAR(rig.parent->position().x, 3.f, 0.3f) << "it falls where it was carried to";
  EXPECT_NEAR(rig.parent->position().y, -1.85f, 0.05f);
}

TEST(PhysicsJoints, CopiedRigJoinsItsOwnBodies) {
  Limb rig;  // the original, at the origin
  GameObject* copy = Instantiate(rig.parent->gameObject, Vector3{5, 0, 0}, Quaternion::identity);
  Transform* copyLimb = copy->transform->GetChild(0);
  copyLimb->GetComponent<Rigidbody>()->SetUseGravity(true);
  rig.world.Step(50);
  EXPECT_EQ(copyLimb->GetComponent<CharacterJoint>()->connectedBody(),
            copy->GetComponent<Rigidbody>());
  // It swung down under gravity, hanging from its own parent, not from the original.
  EXPECT_LT(copyLimb->position().y, -0.2f);
  const Vector3 nearEnd = copyLimb->TransformPoint({-0.5f, 0, 0});
  EXPECT_LT((nearEnd - Vector3{5, 0, 0}).magnitude(), 0.02f);
  EXPECT_NEAR(rig.limb->transform->position().y, 0.f, 1e-3f);  // the original rests
}

}  // namespace
}  // namespace aegis
