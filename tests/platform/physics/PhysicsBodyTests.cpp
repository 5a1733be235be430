// Bodies: forces, kinematic moves, freezes, teleports and write-back, manual stepping, copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"

#include "platform/core/Instantiate.h"
#include "platform/core/Reflection.h"
#include "platform/physics/MeshCollider.h"

namespace aegis {
namespace {

using testing::AddBox;
using testing::AddSphere;
using testing::BodyKind;
using testing::MakeThing;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // after one 0.02 s step, for 10 units on a 2 kg body
};

// Runs once for each row of the table below, with a 2 kg sphere that floats without gravity, so
// that its x speed comes from the one push.
class PhysicsForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForceModes, ChangeVelocityByModeAndWakeTheBody) {
  testing::TestWorld world;
  // With automatic stepping off, the body moves only in the Simulate calls made here, and exactly
  // one step separates the push from the check.
  Physics::autoSimulation = false;
  auto ball = MakeThing("Ball", {0, 0, 0}, BodyKind::Dynamic);
  AddSphere(ball.go, 0.5f);
  ball.rb->SetMass(2.f);
  Physics::Simulate(0.02f);
  // The body is put to sleep on purpose: a push that did not wake it would leave the speed at
  // zero.
  ball.rb->Sleep();
  ball.rb->AddForce({10, 0, 0}, GetParam().mode);
  Physics::Simulate(0.02f);
  EXPECT_NEAR(ball.rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
  EXPECT_FALSE(ball.rb->IsSleeping());
}

// Force is spread over the step and divided by the mass, 10 · 0.02 / 2 = 0.1. Acceleration leaves
// out the mass, 10 · 0.02 = 0.2. Impulse leaves out the time, 10 / 2 = 5, and VelocityChange
// leaves out both and adds the full 10.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange,
                                                     10.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sleeping: a body at rest for a second sleeps; "at rest" for turning means no point of it
// moves faster than the linear threshold (0.1 m/s), so a small body may turn faster than a big
// one. A body frozen on every axis cannot move and sleeps at once.
struct SleepCase {
  const char* name;
  float radius;
  float spin;  // rad/s about y, floating without gravity
  bool frozen;
  int steps;  // of 0.02 s
  bool asleep;
};

class PhysicsSleep : public ::testing::TestWithParam<SleepCase> {};

TEST_P(PhysicsSleep, ComesWhenNoPartMovesVisibly) {
  testing::TestWorld world;
  Physics::autoSimulation = false;
  const SleepCase& c = GetParam();
  auto ball = MakeThing("Ball", {0, 0, 0}, BodyKind::Dynamic);
  AddSphere(ball.go, c.radius);
  // Without drag the spin stays as set. Otherwise a fast body could slow below the threshold
  // during the 3 s and fall asleep, which would spoil the cases that must stay awake.
  ball.rb->SetAngularDrag(0.f);
  Physics::Simulate(0.02f);
  ball.rb->SetAngularVelocity({0, c.spin, 0});
  // The freeze comes after the spin is set, so the body has to fall asleep although it was just
  // told to turn.
  if (c.frozen) ball.rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  for (int i = 0; i < c.steps; ++i) Physics::Simulate(0.02f);
  EXPECT_EQ(ball.rb->IsSleeping(), c.asleep);
}

// The surface speed is spin times radius: 0.5 · 0.1 = 0.05 m/s is under the limit, while 0.5 · 1 =
// 0.5 and 3 · 0.1 = 0.3 are over it. The step counts stand for 1.2 s, 0.8 s and 3 s, on either
// side of the one second a body must rest; the frozen body gets a single step.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsSleep,
    ::testing::Values(SleepCase{"SmallTurningSlowly", 0.1f, 0.5f, false, 60, true},
                      SleepCase{"SmallNotYetASecond", 0.1f, 0.5f, false, 40, false},
                      SleepCase{"BigTurningAsSlowly", 1.f, 0.5f, false, 150, false},
                      SleepCase{"SmallTurningFast", 0.1f, 3.f, false, 150, false},
                      SleepCase{"FrozenOnEveryAxis", 1.f, 3.f, true, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Moves its kinematic body along +x each physics step.
class Pusher : public Behaviour {
 public:
  float speed = 2.f;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    // Each move starts from the body's own position and adds speed times the step, 2 · 0.02 = 0.04
    // m, so 100 steps make 4 m.
    rb->MovePosition(rb->position() + Vector3{speed * Time::deltaTime, 0, 0});
  }
};

TEST(PhysicsBodies, KinematicMovePushesADynamicBox) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  testing::MakeFloor();
  // The pusher's front face starts at x = -1.5 and the box's near face at -0.5, so the pusher
  // moves freely for half a second before it touches.
  auto pusher = MakeThing("Pusher", {-2, 0.5f, 0}, BodyKind::Kinematic);
  AddBox(pusher.go, {1, 1, 1});
  pusher.go->AddComponent<Pusher>();
  auto box = MakeThing("Box", {0, 0.5f, 0}, BodyKind::Dynamic, true);
  AddBox(box.go, {1, 1, 1});

  world.Step(100);  // 2 s: the pusher travels 4 m
  EXPECT_NEAR(pusher.go->transform->position().x, 2.f, 0.05f);
  // With the pusher's centre at 2 its front face is at 2.5, so a box of half width 0.5 must be at
  // about 3; the bound allows for 0.1 m of overlap.
  EXPECT_GT(box.go->transform->position().x, 2.9f);  // ahead of the pusher, not inside it
  // The contact lasts for many steps but is reported once, so the box must not lose touch and be
  // hit again while it is pushed.
  EXPECT_EQ(box.log->Count("collision Pusher"), 1);
}

struct FreezeCase {
  const char* name;
  RigidbodyConstraints constraints;
};

// Pushes and turns a falling box for 50 steps, then checks every position axis both ways: a frozen
// one must not have moved, and a free one must have moved well away. A freeze that held too much
// would fail as well as one that held too little.
class PhysicsFreezes : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(PhysicsFreezes, HoldUnderImpulsesWhileFreeAxesMove) {
  const RigidbodyConstraints c = GetParam().constraints;
  testing::TestWorld world;
  world.frameTime = 0.02f;
  auto box = MakeThing("Box", {0, 5, 0}, BodyKind::Dynamic, true);
  AddBox(box.go, {1, 0.5f, 2});
  box.rb->SetConstraints(c);
  for (int i = 0; i < 50; ++i) {
    // Off-centre, so every push also turns the body.
    box.rb->AddForceAtPosition({3, 2, -1}, box.rb->position() + Vector3{0.4f, 0.2f, 0.9f},
                               ForceMode::Impulse);
    box.rb->AddTorque({1, -2, 3}, ForceMode::Impulse);
    world.Step();
  }
  const Vector3 p = box.go->transform->position();
  const Vector3 start{0, 5, 0};
  const Vector3 e = box.go->transform->rotation().eulerAngles();
  // Angles wrap at 360, so a turn of -0.5 degrees may read as 359.5; taking the smaller of the
  // angle and its rest to 360 gives 0.5, which does not count as turned.
  const auto turned = [](float deg) { return std::min(deg, 360.f - deg) > 1.f; };
  const bool turnsX = turned(e.x), turnsY = turned(e.y), turnsZ = turned(e.z);
  for (int axis = 0; axis < 3; ++axis) {
    // This relies on the position flags being consecutive bits that start at 2: 2 for x, 4 for y
    // and 8 for z. A change to those values must be matched here.
    const bool frozen = HasFlag(c, static_cast<RigidbodyConstraints>(2 << axis));
    if (frozen)
      EXPECT_NEAR(p[axis], start[axis], 1e-4f) << "position axis " << axis;
    else
      EXPECT_GT(std::abs(p[axis] - start[axis]), 0.5f) << "position axis " << axis;
  }
  if (HasFlag(c, RigidbodyConstraints::FreezeRotation)) {
    EXPECT_LT(Quaternion::Angle(box.go->transform->rotation(), Quaternion::identity), 0.05f);
  } else {
    // One turned axis is enough, because the pushes do not have to leave a visible angle about
    // each of them after 50 steps.
    EXPECT_TRUE(turnsX || turnsY || turnsZ);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsFreezes,
    ::testing::Values(FreezeCase{"PositionX", RigidbodyConstraints::FreezePositionX},
                      FreezeCase{"PositionYAgainstGravity", RigidbodyConstraints::FreezePositionY},
                      FreezeCase{"AllRotations", RigidbodyConstraints::FreezeRotation},
                      FreezeCase{"PositionXZAndRotation",
                                 RigidbodyConstraints::FreezePositionX |
                                     RigidbodyConstraints::FreezePositionZ |
                                     RigidbodyConstraints::FreezeRotation},
                      FreezeCase{"Everything", RigidbodyConstraints::FreezeAll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBodies, SingleRotationFreezeKeepsThatAxis) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  auto box = MakeThing("Box", {0, 5, 0}, BodyKind::Dynamic);
  AddBox(box.go, {1, 0.5f, 2});
  // The torque in the loop acts about all three axes, so x and z are really pushed against their
  // freeze while y is left to turn.
  box.rb->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
  for (int i = 0; i < 50; ++i) {
    box.rb->AddTorque({2, 1, -3}, ForceMode::Impulse);
    world.Step();
  }
  // Only turns about y remain: the body's up axis stays up.
  EXPECT_NEAR(box.go->transform->up().y, 1.f, 1e-4f);
  EXPECT_GT(std::abs(box.rb->angularVelocity().y), 0.5f);
}

TEST(PhysicsWorld, ManualSteppingMovesBodiesWhileAutomaticSteppingIsOff) {
  testing::TestWorld world;
  Physics::autoSimulation = false;
  auto ball = MakeThing("Ball", {0, 10, 0}, BodyKind::Dynamic, true);
  AddSphere(ball.go, 0.5f);
  // Sixty frames of the loop with gravity on must leave the ball exactly where it was while
  // automatic stepping is off.
  world.Step(60);
  EXPECT_FLOAT_EQ(ball.go->transform->position().y, 10.f);

  for (int i = 0; i < 10; ++i) Physics::Simulate(0.02f);
  // Semi-implicit Euler: v_n = g·n·dt, y drops by g·dt²·n(n+1)/2.
  EXPECT_NEAR(ball.rb->velocity().y, -9.81f * 0.2f, 1e-4f);
  // For ten steps n(n+1)/2 is 55, so the ball drops 9.81 · 0.0004 · 55 = 0.216 m. No frame has run
  // since the steps, so Simulate itself must write the new position to the transform.
  EXPECT_NEAR(ball.go->transform->position().y, 10.f - 9.81f * 0.0004f * 55.f, 1e-4f);
  world.Step(60);
  EXPECT_NEAR(ball.go->transform->position().y, 10.f - 9.81f * 0.0004f * 55.f, 1e-4f);

  // A new gravity applies from the next step on: 5 · 0.02 = 0.1 m/s along z. The ball has no
  // earlier speed on that axis, so the value is from this step alone.
  Physics::SetGravity({0, 0, 5});
  Physics::Simulate(0.02f);
  EXPECT_NEAR(ball.rb->velocity().z, 0.1f, 1e-4f);
}

TEST(PhysicsBodies, WritingTheTransformTeleportsAndKeepsVelocity) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  auto ball = MakeThing("Ball", {0, 0, 0}, BodyKind::Dynamic);
  AddSphere(ball.go, 0.5f);
  ball.rb->SetVelocity({0, 0, 1});
  world.Step(10);
  EXPECT_NEAR(ball.go->transform->position().z, 0.2f, 1e-4f);
  // The write puts z back to 0. Ten more frames at 1 m/s then give 0.2 again, not 0.4, which shows
  // that the body took the new place and kept its speed.
  ball.go->transform->SetPosition({5, 0, 0});
  world.Step(10);
  EXPECT_NEAR(ball.go->transform->position().x, 5.f, 1e-4f);
  EXPECT_NEAR(ball.go->transform->position().z, 0.2f, 1e-4f);  // on from where it was put
  EXPECT_NEAR(ball.rb->position().z, 0.2f, 1e-4f);
}

// A body with only trigger colliders is moved by the layer itself, with shortcuts for one that
// flies unpushed and unturned; it must still move as Bullet moves a solid twin out of reach of
// anything: pushed, falling, slowed, spinning, turned by MoveRotation, or placed with a turn.
TEST(PhysicsBodies, TriggerBodiesMoveAsBulletMovesASolidTwin) {
  struct Case {
    const char* name;
    bool gravity;
    Vector3 velocity, spin, force;  // force: added every frame
    float drag, angularDrag;
    bool moveRotation;  // MoveRotation on frame 5
    bool placeTurned;   // the transform turned by hand on frame 5
  };
  const Vector3 none = Vector3::zero;
  // Each row switches on one influence or a small group, so a failing name points to the kind of
  // motion in which the trigger body and the solid one part.
  const Case cases[] = {
      // name, gravity, velocity, spin, force, drag, angularDrag, moveRotation, placeTurned
      {"coasting", false, {3, 0, 1}, none, none, 0.f, 0.f, false, false},
      {"falling", true, {2, 0, 0}, none, none, 0.f, 0.f, false, false},
      {"pushed", false, none, none, {4, 0, 2}, 0.f, 0.f, false, false},
      {"slowed", false, {5, 0, 0}, none, none, 1.5f, 0.f, false, false},
      {"spinning", false, {1, 0, 0}, {0, 4, 1}, none, 0.f, 0.5f, false, false},
      {"moveRotation", false, {2, 0, 0}, none, none, 0.f, 0.f, true, false},
      {"placedTurned", false, {2, 0, 0}, none, none, 0.f, 0.f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestWorld world;
    world.frameTime = 0.02f;
    const Quaternion start = Quaternion::Euler(0, 30, 0);
    const Quaternion turn = Quaternion::Euler(20, 70, 0);
    // The start is stored with each twin because the two stand 20 m apart in z, where they cannot
    // touch; only their displacements can be compared.
    struct Twin {
      testing::Thing thing;
      Vector3 origin;
    };
    Twin twins[2] = {{MakeThing("Light", {0, 5, 0}, BodyKind::Dynamic, c.gravity), {0, 5, 0}},
                     {MakeThing("Solid", {0, 5, 20}, BodyKind::Dynamic, c.gravity), {0, 5, 20}}};
    for (int i = 0; i < 2; ++i) {
      Twin& t = twins[i];
      // The first twin gets a trigger sphere and the second a solid one of the same radius. All
      // the settings after this are the same for both.
      AddSphere(t.thing.go, 0.2f, i == 0);
      // Starting from a turned pose means that a rotation lost or reset to identity along the way
      // would show in the angle check.
      t.thing.go->transform->SetRotation(start);
      t.thing.rb->SetDrag(c.drag);
      t.thing.rb->SetAngularDrag(c.angularDrag);
      t.thing.rb->SetVelocity(c.velocity);
      t.thing.rb->SetAngularVelocity(c.spin);
    }
    for (int frame = 0; frame < 30; ++frame) {
      for (Twin& t : twins) {
        // A zero force is not added at all, so the trigger body in the other rows stays truly
        // unpushed and can take its shortcuts.
        if (c.force != Vector3::zero) t.thing.rb->AddForce(c.force);
        // The two turns use different ways in: MoveRotation asks the body for it, while the second
        // writes the transform and the body has to pick that up.
        if (frame == 5 && c.moveRotation) t.thing.rb->MoveRotation(turn);
        if (frame == 5 && c.placeTurned) t.thing.go->transform->SetRotation(turn);
      }
      world.Step();
    }
    const Transform* light = twins[0].thing.go->transform;
    const Transform* solid = twins[1].thing.go->transform;
    const Vector3 moved = light->position() - twins[0].origin;
    const Vector3 expected = solid->position() - twins[1].origin;
    EXPECT_LT((moved - expected).magnitude(), 1e-3f) << moved << " vs " << expected;
    // Guards against an empty comparison: two bodies that both stood still would agree perfectly.
    EXPECT_GT(expected.magnitude(), 0.1f);
    EXPECT_LT(Quaternion::Angle(light->rotation(), solid->rotation()), 0.05f);
    // The body's own rotation must match the transform too, since a shortcut could update one and
    // leave the other behind.
    EXPECT_LT(Quaternion::Angle(twins[0].thing.rb->rotation(), light->rotation()), 0.05f);
  }
}

// A bullet's mover sets the same velocity every frame, and a trigger body skips writing it again
// while nothing else changed it. Whatever else changes it, the next setting must hold again.
TEST(PhysicsBodies, ATriggerBodyTakesTheSameVelocityAgainAfterAnythingElseChangedIt) {
  // Each row disturbs the velocity, or what acts on it, in one way. Changes that last, such as
  // gravity, drag or a freeze, are undone one frame later; single pushes need no undo.
  struct Case {
    const char* name;
    std::function<void(Rigidbody*)> change, undo;  // change on frame 5, undo on frame 6
  };
  const auto nothing = [](Rigidbody*) {};
  const Case cases[] = {
      {"impulse",
       [](Rigidbody* rb) {
         rb->AddForce({0, 0, 3}, ForceMode::Impulse);
       },
       nothing},
      {"velocity change",
       [](Rigidbody* rb) {
         rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
       },
       nothing},
      {"force",
       [](Rigidbody* rb) {
         rb->AddForce({0, 0, 300});
       },
       nothing},
      {"force at a point",
       [](Rigidbody* rb) {
         // By frame 5 the body has moved to x = 0.3, z = 0.1, so a push along z at this point
         // passes beside its centre and turns it as well as changing its speed.
         rb->AddForceAtPosition({0, 0, 3}, {0, 5, 0}, ForceMode::Impulse);
       },
       nothing},
      {"gravity", [](Rigidbody* rb) { rb->SetUseGravity(true); },
       [](Rigidbody* rb) { rb->SetUseGravity(false); }},
      {"drag", [](Rigidbody* rb) { rb->SetDrag(10.f); }, [](Rigidbody* rb) { rb->SetDrag(0.f); }},
      {"sleep", [](Rigidbody* rb) { rb->Sleep(); }, nothing},
      {"kinematic", [](Rigidbody* rb) { rb->SetIsKinematic(true); },
       [](Rigidbody* rb) { rb->SetIsKinematic(false); }},
      {"frozen axis",
       [](Rigidbody* rb) { rb->SetConstraints(RigidbodyConstraints::FreezePositionX); },
       [](Rigidbody* rb) { rb->SetConstraints(RigidbodyConstraints::None); }},
      // Solid, Bullet's solver slows it; a trigger body again after.
      {"a solid collider",
       [](Rigidbody* rb) {
         // The solid box means the body no longer has only triggers, and the drag gives the solver
         // something to change in its velocity.
         AddBox(rb->gameObject, {0.1f, 0.1f, 0.1f});
         rb->SetDrag(10.f);
       },
       [](Rigidbody* rb) {
         // Immediate removal matters: the box must be gone before this frame's step, so that the
         // body is trigger-only again when it runs.
         Object::DestroyImmediate(rb->gameObject->GetComponent<BoxCollider>());
         rb->SetDrag(0.f);
       }},
  };
  const Vector3 v{3, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestWorld world;
    world.frameTime = 0.02f;
    auto bullet = MakeThing("Bullet", {0, 5, 0}, BodyKind::Dynamic);
    AddSphere(bullet.go, 0.2f, true);
    for (int frame = 0; frame < 10; ++frame) {
      // The velocity is set before the change, as a mover would do it, so the change comes after
      // the write and the body ends the frame with something else. On frame 6 the same value is
      // set again while the change is still in force.
      bullet.rb->SetVelocity(v);
      if (frame == 5) c.change(bullet.rb);
      if (frame == 6) c.undo(bullet.rb);
      world.Step();
    }
    bullet.rb->SetVelocity(v);
    // An exact comparison, since the value just set must be read back as it is. The position check
    // then shows that the body really flies with it: one step moves it by v · 0.02 = (0.06, 0,
    // 0.02).
    EXPECT_EQ(bullet.rb->velocity(), v);
    const Vector3 before = bullet.go->transform->position();
    world.Step();
    EXPECT_LT((bullet.go->transform->position() - before - v * 0.02f).magnitude(), 1e-5f);
  }
}

TEST(PhysicsBodies, NestedBodiesMoveOnTheirOwn) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  auto parent = MakeThing("Parent", {0, 0, 0}, BodyKind::Dynamic);
  AddSphere(parent.go, 0.2f);
  GameObject* child = GameObject::Create("Child", parent.go->transform);
  child->transform->SetLocalPosition({0, 3, 0});
  // This body is built without the helper, so its gravity has to be switched off by hand to keep
  // it at its height.
  auto* childBody = child->AddComponent<Rigidbody>();
  childBody->SetUseGravity(false);
  AddSphere(child, 0.2f);
  parent.rb->SetVelocity({1, 0, 0});
  childBody->SetVelocity({0, 0, 1});
  world.Step(50);
  EXPECT_NEAR(parent.go->transform->position().x, 1.f, 1e-3f);
  const Vector3 c = child->transform->position();
  // In one second the parent moves 1 m along x. If the child were carried along by the transform
  // hierarchy its x would be 1 too; it must stay at 0 and follow only its own velocity.
  EXPECT_NEAR(c.x, 0.f, 1e-3f);
  EXPECT_NEAR(c.y, 3.f, 1e-3f);
  EXPECT_NEAR(c.z, 1.f, 1e-3f);
}

TEST(PhysicsBodies, CopiesGetBodiesOfTheirOwnFromTheFields) {
  testing::TestWorld world;
  testing::MakeFloor();
  auto original = MakeThing("Crate", {0, 3, 0}, BodyKind::Dynamic, true);
  original.rb->SetMass(4.f);
  AddBox(original.go, {1, 2, 1});
  // The original is stepped first, so it is already falling with a live body when it is copied.
  // The copy must build its own body from the fields and not take over the original's.
  world.Step(5);
  GameObject* copy = Instantiate(original.go, Vector3{5, 3, 0}, Quaternion::identity);
  // The original is destroyed right after the copy, so a copy that still leaned on its body would
  // not fall and come to rest properly.
  Object::Destroy(original.go);
  world.StepSeconds(2.f);
  auto* rb = copy->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass(), 4.f);
  EXPECT_NEAR(copy->transform->position().x, 5.f, 0.01f);
  EXPECT_NEAR(copy->transform->position().y, 1.f, 0.02f);  // a 2 m tall box resting on y = 0
}

struct SurfaceCase {
  const char* name;
  float friction, bounciness;
  PhysicMaterialCombine combine;  // of the moving body's material
  bool withMaterial;
  float minSlide, maxSlide;  // m travelled along x in 2 s, from 5 m/s
  float minBounce;           // highest point after the first landing (m)
};

// Drops a box from half a metre above its resting height while it moves sideways, then judges
// friction by the distance covered and bounce by the highest point after landing.
class PhysicsMaterials : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(PhysicsMaterials, FrictionAndBounceFollowTheMaterials) {
  const SurfaceCase& c = GetParam();
  testing::TestWorld world;
  world.frameTime = 0.02f;
  testing::MakeFloor();
  PhysicMaterial material;
  material.dynamicFriction = c.friction;
  material.bounciness = c.bounciness;
  material.frictionCombine = material.bounceCombine = c.combine;
  auto box = MakeThing("Box", {0, 1, 0}, BodyKind::Dynamic, true);
  // A null material selects the default surface, which is why the friction and bounciness of that
  // row have no effect.
  AddBox(box.go, {1, 1, 1})->SetMaterial(c.withMaterial ? &material : nullptr);
  box.rb->SetVelocity({5, 0, 0});
  float top = 0.f;
  bool landed = false;
  for (int i = 0; i < 100; ++i) {
    world.Step();
    const float y = box.go->transform->position().y;
    // The box rests with its centre at 0.5, so below 0.55 it has reached the floor. Heights count
    // only from then on; otherwise the starting height of 1 would pass for a bounce.
    landed |= y < 0.55f;
    if (landed) top = std::max(top, y);
  }
  const float slide = box.go->transform->position().x;
  EXPECT_GE(slide, c.minSlide);
  EXPECT_LE(slide, c.maxSlide);
  EXPECT_GE(top - 0.5f, c.minBounce);
}

// Without friction the box keeps its 5 m/s for 2 s and covers 10 m, hence the limits of 9.5 and
// 10.5. The rubber box falls 0.5 m and must climb back at least 0.3 m of it.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsMaterials,
    ::testing::Values(
        // Default 0.6 averaged with 0.6: stops after about v²/(2·0.6·g) = 2.1 m plus the fall.
        SurfaceCase{"Default", 0, 0, PhysicMaterialCombine::Average, false, 1.5f, 3.5f, 0.f},
        // Minimum wins over the floor's average: no friction at all.
        SurfaceCase{"Ice", 0, 0, PhysicMaterialCombine::Minimum, true, 9.5f, 10.5f, 0.f},
        // Maximum: full bounce although the floor has none.
        SurfaceCase{"Rubber", 0.6f, 1, PhysicMaterialCombine::Maximum, true, 0, 10.5f, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

// Corners and faces of a cube of side 1 about the origin.
std::vector<Vector3> CubeCorners() {
  // The three lowest bits of i pick the sign of x, y and z, so the eight numbers give each corner
  // once; i = 5, for example, gives (0.5, -0.5, 0.5).
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i)
    v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  return v;
}

struct RestCase {
  const char* name;
  void (*build)(GameObject*);
  float restY;  // where the object comes to rest on a floor at y = 0
  bool meshFloor = false;
};

// Builds the shape in the air, lets it fall for 3 s and compares the height of the object's
// origin, which shows whether size, centre and scale reached the physics shape. The angle check
// makes sure it landed flat and did not tip over.
class PhysicsShapes : public ::testing::TestWithParam<RestCase> {};

TEST_P(PhysicsShapes, RestAtTheirSizeCentreAndScale) {
  testing::TestWorld world;
  if (GetParam().meshFloor) {
    GameObject* floor = GameObject::Create("Floor");
    // Two triangles make a floor of 20 by 20 m. Their corners are ordered so that (b - a) × (c -
    // a) points up in both, towards the falling object; keep that order if the points change.
    floor->AddComponent<MeshCollider>()->SetMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  } else {
    testing::MakeFloor();
  }
  GameObject* go = GameObject::Create("Thing");
  go->transform->SetPosition({0, 3, 0});
  // The collider and any scale are in place before the body is added, so the body starts with its
  // final shape.
  GetParam().build(go);
  go->AddComponent<Rigidbody>();
  world.StepSeconds(3.f);
  EXPECT_NEAR(go->transform->position().y, GetParam().restY, 0.03f);
  EXPECT_LT(Quaternion::Angle(go->transform->rotation(), Quaternion::identity), 1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsShapes,
    ::testing::Values(RestCase{"TallBox",
                               [](GameObject* g) {
                                 AddBox(g, {1, 2, 1});
                               },
                               1.f},
                      RestCase{"BoxOffCentre",
                               [](GameObject* g) {
                                 // The box lies from 0.5 to 1.5 above the object's origin, so when
                                 // its underside touches the floor the origin is half a metre
                                 // below it.
                                 AddBox(g, {1, 1, 1})->SetCenter({0, 1, 0});
                               },
                               -0.5f},
                      RestCase{"BoxOnAScaledObject",
                               [](GameObject* g) {
                                 // The scale stretches the unit box to a height of 3, and half of
                                 // that is the resting height of 1.5.
                                 g->transform->SetLocalScale({1, 3, 1});
                                 AddBox(g, {1, 1, 1});
                               },
                               1.5f},
                      RestCase{"Sphere", [](GameObject* g) { AddSphere(g, 0.3f); }, 0.3f},
                      RestCase{"CapsuleLyingAlongX",
                               [](GameObject* g) {
                                 auto* c = g->AddComponent<CapsuleCollider>();
                                 // Direction 0 lays the long axis along x, so the capsule rests on
                                 // its side at the height of its radius and its length of 2 plays
                                 // no part.
                                 c->SetDirection(0);
                                 c->SetRadius(0.25f);
                                 c->SetHeight(2.f);
                               },
                               0.25f},
                      RestCase{"CapsuleLyingAlongZScaled",
                               [](GameObject* g) {
                                 // The scale of 2 across the axis doubles the radius from 0.25 to
                                 // 0.5, while the scale of 1 along z leaves the length as it is.
                                 g->transform->SetLocalScale({2, 2, 1});
                                 auto* c = g->AddComponent<CapsuleCollider>();
                                 c->SetDirection(2);
                                 c->SetRadius(0.25f);
                                 c->SetHeight(2.f);
                               },
                               0.5f},
                      RestCase{"ConvexHull",
                               [](GameObject* g) {
                                 auto* m = g->AddComponent<MeshCollider>();
                                 // A convex mesh needs only its points, so the triangle list
                                 // passed below is empty.
                                 m->SetConvex(true);
                                 m->SetMesh(CubeCorners(), {});
                               },
                               0.51f},  // the hull keeps a 1 cm margin outside
                      RestCase{"SphereOnTriangles", [](GameObject* g) { AddSphere(g, 0.3f); }, 0.3f,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBodies, DataFilesNameFieldsWithoutUnderscores) {
  struct Field {
    const char* cls;
    const char* name;
  };
  for (const Field f :
       {Field{"Rigidbody", "mass"}, Field{"Rigidbody", "isKinematic"},
        Field{"Rigidbody", "constraints"}, Field{"BoxCollider", "size"},
        Field{"BoxCollider", "isTrigger"}, Field{"SphereCollider", "material"},
        Field{"CapsuleCollider", "direction"}, Field{"MeshCollider", "triangles"},
        Field{"CharacterJoint", "swing1Limit"}, Field{"PhysicMaterial", "bounciness"}}) {
    const ClassInfo* cls = ClassRegistry::Find(f.cls);
    // A missing class stops the test here, since the next line reads through the pointer; a
    // missing field only fails its own row, and the rest are still checked.
    ASSERT_NE(cls, nullptr) << f.cls;
    EXPECT_NE(cls->FindField(f.name), nullptr) << f.cls << "." << f.name;
  }
}

}  // namespace
}  // namespace aegis
