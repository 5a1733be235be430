// Ragdoll switches, per-bone handling and the simulation filter.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "ragdoll/PhysicReact.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollController.h"
#include "ragdoll/RagdollHandler.h"
#include "ragdoll/StartRbImpuls.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

using testing::TestWorld;

// The position is set before the collider and the body are added, so both start out at pos.
Rigidbody* MakeBody(const std::string& name, const Vector3& pos = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform->SetPosition(pos);
  go->AddComponent<BoxCollider>();
  return go->AddComponent<Rigidbody>();
}

TEST(Ragdoll, MassIsSharedEvenlyInBothStatesAndEverySwitchRaises) {
  TestWorld world;
  GameObject* go = GameObject::Create("Ragdoll");
  // The object stays inactive while the fields are filled: activation runs the set-up that
  // switches the bodies off and spreads the mass, so the body list must be complete by then.
  go->SetActive(false);
  auto* r = go->AddComponent<Ragdoll>();
  // Four bones share the total: 20 / 4 = 5 each, the value expected below both while kinematic and
  // while limp.
  r->_mass = 20.f;
  for (int i = 0; i < 4; ++i) r->_rbs.push_back(MakeBody("Bone"));
  r->_colliders.push_back(r->_rbs[0]->GetComponent<BoxCollider>());
  go->SetActive(true);  // creation switches it off
  for (auto& rb : r->_rbs) {
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FLOAT_EQ(rb->mass(), 5.f);
  }
  EXPECT_FALSE(r->_colliders[0]->enabled());
  int on = 0;
  r->_onEnableRagdoll.AddListener([&] { ++on; });
  r->SetIsRagdollActive(true);
  r->SetIsRagdollActive(true);
  EXPECT_EQ(on, 2);  // no state prevents repeats
  for (auto& rb : r->_rbs) {
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FLOAT_EQ(rb->mass(), 5.f);
  }
  EXPECT_TRUE(r->_colliders[0]->enabled());
}

TEST(Ragdoll, ControllerFreezesTheLimpBodyAfterItsCountdown) {
  TestWorld world;
  Rigidbody* rb = MakeBody("Bone", {0.f, 5.f, 0.f});
  GameObject* go = GameObject::Create("Controller");
  go->SetActive(false);
  auto* c = go->AddComponent<RagdollController>();
  c->allRigidBodies = {rb};
  go->SetActive(true);
  EXPECT_TRUE(rb->isKinematic());
  c->MakePhysical();
  EXPECT_FALSE(rb->isKinematic());
  // 4.9 s and then 0.2 s more bracket the countdown: at 4.9 s the body still falls with its
  // collider on, at 5.1 s it is frozen.
  world.StepSeconds(4.9f);
  EXPECT_TRUE(rb->GetComponent<BoxCollider>()->enabled());
  EXPECT_LT(rb->position().y, 5.f);  // falling
  world.StepSeconds(0.2f);
  EXPECT_FALSE(rb->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeAll);
  const float y = rb->position().y;
  world.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(rb->position().y, y);
  // The freeze keeps applying: a collider switched back on, or added since, goes off again.
  rb->GetComponent<BoxCollider>()->SetEnabled(true);
  // This collider did not exist when the freeze began, and the controller was given only the body,
  // so the colliders must be looked up on the body again after the freeze.
  auto* sphere = rb->gameObject->AddComponent<SphereCollider>();
  world.Step();
  EXPECT_FALSE(rb->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(sphere->enabled());
}

// The bones vector holds only the three bones with a body, at index 0 Pelvis, 1 LeftFoot and 2
// Head. The bodiless fourth is known to the handler alone, so tests can index without a null
// check.
struct BoneRig {
  RagdollHandler* handler;
  std::vector<BonePhysics*> bones;
};

// Bones Pelvis, LeftFoot, Head; the head captures FreezePositionY from the scene.
BoneRig MakeBones(TestWorld& world) {
  BoneRig r;
  GameObject* root = GameObject::Create("Body");
  r.handler = root->AddComponent<RagdollHandler>();
  for (BoneType t : {BoneType::Pelvis, BoneType::LeftFoot, BoneType::Head}) {
    GameObject* go = GameObject::Create("Bone", root->transform);
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // Set before BonePhysics is added and before the first step, so the constraint is already on
    // the body when it is captured.
    if (t == BoneType::Head) rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
    auto* bp = go->AddComponent<BonePhysics>();
    bp->ragdollType = t;
    bp->Reset();
    auto* bone = go->AddComponent<Bone>();
    bone->Reset();
    r.handler->bones.push_back(bone);
    r.bones.push_back(bp);
  }
  // A bone without a body is skipped by every operation.
  GameObject* empty = GameObject::Create("NoBody", root->transform);
  empty->AddComponent<BonePhysics>();
  auto* bone = empty->AddComponent<Bone>();
  bone->Reset();
  r.handler->bones.push_back(bone);
  world.Step();
  return r;
}

TEST(Ragdoll, HandlerOperationsSetKinematicAndConstraints) {
  TestWorld world;
  BoneRig r = MakeBones(world);
  auto body = [&](int i) { return r.bones[static_cast<std::size_t>(i)]->attachedRigidbody.get(); };
  EXPECT_EQ(r.bones[0]->mainHandler.get(), r.handler);

  // Only listed bones are released; the pelvis keeps the kinematic state it got in MakeBones.
  r.handler->ActivateAny({BoneType::Head});
  EXPECT_TRUE(body(0)->isKinematic());
  EXPECT_FALSE(body(2)->isKinematic());

  // The list names the exceptions that may rotate. With an empty list every body is released with
  // FreezeRotation, which replaces the head's FreezePositionY instead of adding to it.
  r.handler->ActivateAnyRotate({});
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(body(i)->isKinematic());
    EXPECT_EQ(body(i)->constraints(), RigidbodyConstraints::FreezeRotation);
  }
  r.handler->ActivateAnyRotate({BoneType::Head});
  EXPECT_EQ(body(2)->constraints(), RigidbodyConstraints::FreezePositionY);  // captured ones back

  // The pelvis was last seen with FreezeRotation, so None shows that switching off also puts the
  // captured constraints back.
  r.handler->DeactivateAll();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(body(i)->isKinematic());
  EXPECT_EQ(body(0)->constraints(), RigidbodyConstraints::None);
  r.handler->ActivateAll();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(body(i)->isKinematic());
  EXPECT_EQ(body(2)->constraints(), RigidbodyConstraints::FreezePositionY);
}

TEST(Ragdoll, DefaultParametersLeaveTheFeetUntouched) {
  TestWorld world;
  BoneRig r = MakeBones(world);
  // A mass of 1 marks a body as untouched: bones with an entry go to 3.125, while one without an
  // entry must still read 1.
  for (BonePhysics* bp : r.bones) bp->attachedRigidbody->SetMass(1.f);
  auto params = std::make_shared<RagdollBodyParameters>();
  EXPECT_EQ(params->data.size(), 11u);
  r.handler->SetParameters(params.get());
  EXPECT_FLOAT_EQ(r.bones[0]->attachedRigidbody->mass(), 3.125f);
  EXPECT_FLOAT_EQ(r.bones[1]->attachedRigidbody->mass(), 1.f);  // LeftFoot has no entry
  EXPECT_FLOAT_EQ(r.bones[2]->attachedRigidbody->mass(), 3.125f);
  EXPECT_EQ(r.handler->_parameters.get(), params.get());
}

// Counts the collisions that pass the filter in the base class. The test calls OnCollisionEnter
// itself, and the base forwards to OnRealCollision only when the hit is not simulated.
class RealHits : public PhysicReact {
 public:
  int real = 0;
  void OnRealCollision(const Collision&) override { ++real; }
};

TEST(Ragdoll, SimulationFlagClearsAtTheEndOfTheFrame) {
  TestWorld world;
  auto* p = GameObject::Create("Reacting")->AddComponent<RealHits>();
  world.Step();
  // Writing the field goes round the setter, so the pending clear checked below comes from the
  // SetIsSimulationEnabled(false) calls alone.
  p->isSimulationEnabled = true;  // as the preview sets it
  p->SetIsSimulationEnabled(false);
  p->SetIsSimulationEnabled(false);  // one pending clear, not two
  EXPECT_TRUE(p->HasPendingClear());
  p->OnCollisionEnter(Collision{});  // same frame: still simulated
  EXPECT_EQ(p->real, 0);
  world.Step();
  EXPECT_FALSE(p->IsSimulationEnabled());
  EXPECT_FALSE(p->HasPendingClear());
  p->OnCollisionEnter(Collision{});
  EXPECT_EQ(p->real, 1);
  // Turning it on does not cancel a pending clear.
  p->SetIsSimulationEnabled(false);
  p->SetIsSimulationEnabled(true);
  // The clear requested by the false call runs in this step and overwrites the later true, so
  // within one frame the last call does not win.
  world.Step();
  EXPECT_FALSE(p->IsSimulationEnabled());
}

TEST(Ragdoll, StartImpulseIsGivenOnceInTheBodysLocalAxes) {
  TestWorld world;
  GameObject* go = GameObject::Create("Thrown");
  go->transform->SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));  // local forward is world +x
  auto* rb = go->AddComponent<Rigidbody>();
  // Without gravity the impulse is the only thing that changes the velocity, so it can be compared
  // directly.
  rb->SetUseGravity(false);
  rb->SetMass(2.f);
  auto* impulse = go->AddComponent<StartRbImpuls>();
  impulse->ForwardDir = {0.f, 1.f, 4.f};  // set after creation: read before the first frame
  world.Step();
  // Turned by 90 degrees, local {0, 1, 4} becomes world {4, 1, 0}; divided by the mass of 2 that
  // gives {2, 0.5, 0}. The tolerance absorbs rounding in the rotation.
  EXPECT_NEAR(Vector3::Distance(rb->velocity(), {2.f, 0.5f, 0.f}), 0.f, 1e-4f)
      << rb->velocity();  // an impulse: the change of velocity is ForwardDir / mass
  // A second impulse would double the velocity to {4, 1, 0}; ten more frames must leave it as it
  // was.
  world.Step(10);
  EXPECT_NEAR(Vector3::Distance(rb->velocity(), {2.f, 0.5f, 0.f}), 0.f, 1e-4f) << rb->velocity();
}

}  // namespace
}  // namespace aegis
