// Trigger and collision reports: who is told, how often, and what layers allow.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"

namespace aegis {
namespace {

using testing::AddBox;
using testing::AddSphere;
using testing::BodyKind;
using testing::MakeThing;
using Events = std::vector<std::string>;

// One row of the pair table. BodyKind::None gives a collider with no Rigidbody, so a row describes
// which sides have a body, which are triggers, and whether both logs should then hold one enter.
struct TriggerCase {
  const char* name;
  BodyKind triggerBody;  // the trigger sphere's body
  BodyKind otherBody;    // the overlapping box's body
  bool otherIsTrigger;
  bool reports;
  // Defaults to false so that most rows can leave it out. Set it only where triggerBody is not
  // None, because the test reaches the detection mode through trigger.rb.
  bool continuous = false;  // the trigger body's detection mode
};

class PhysicsTriggerPairs : public ::testing::TestWithParam<TriggerCase> {};

// The sphere reaches x = 0.5 and the box starts at 0.3 - 0.25 = 0.05, so the two overlap from the
// first step. Comparing the whole event list after ten steps also catches a repeated enter or a
// stray exit.
TEST_P(PhysicsTriggerPairs, ReportOnlyWhenOneSideHasABody) {
  const TriggerCase& c = GetParam();
  testing::TestWorld world;
  auto trigger = MakeThing("Trigger", {0, 1, 0}, c.triggerBody);
  AddSphere(trigger.go, 0.5f, true);
  if (c.continuous) trigger.rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  auto other = MakeThing("Other", {0.3f, 1, 0}, c.otherBody);
  AddBox(other.go, {0.5f, 0.5f, 0.5f}, c.otherIsTrigger);
  world.Step(10);
  const Events none;
  EXPECT_EQ(trigger.log->events, c.reports ? Events{"enter Other"} : none);
  EXPECT_EQ(other.log->events, c.reports ? Events{"enter Trigger"} : none);
}

// The silent rows are the ones where neither side has a body; a kinematic body is enough to make a
// static collider report. The lambda turns each row's name into the test's name, so names must be
// unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsTriggerPairs,
    ::testing::Values(
        TriggerCase{"StaticTriggerDynamicBody", BodyKind::None, BodyKind::Dynamic, false, true},
        TriggerCase{"StaticTriggerKinematicBody", BodyKind::None, BodyKind::Kinematic, false, true},
        TriggerCase{"StaticTriggerStaticCollider", BodyKind::None, BodyKind::None, false, false},
        TriggerCase{"StaticTriggerStaticTrigger", BodyKind::None, BodyKind::None, true, false},
        TriggerCase{"KinematicTriggerStaticCollider", BodyKind::Kinematic, BodyKind::None, false,
                    true},
        TriggerCase{"DynamicTriggerStaticCollider", BodyKind::Dynamic, BodyKind::None, false, true},
        TriggerCase{"KinematicTriggerKinematicBody", BodyKind::Kinematic, BodyKind::Kinematic,
                    false, true},
        TriggerCase{"DynamicTriggerStaticTrigger", BodyKind::Dynamic, BodyKind::None, true, true},
        TriggerCase{"DynamicTriggerDynamicTrigger", BodyKind::Dynamic, BodyKind::Dynamic, true,
                    true},
        TriggerCase{"ContinuousTriggerKinematicBody", BodyKind::Dynamic, BodyKind::Kinematic, false,
                    true, true},
        TriggerCase{"ContinuousTriggerStaticTrigger", BodyKind::Dynamic, BodyKind::None, true, true,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// The ball touches the zone when its centre is at x = -1.25 and leaves it at x = 1.25. From x = -3
// at 2 m/s that is 0.875 s and 2.125 s, so the checks at 1.75 s (x = 0.5) and 3.5 s (x = 4) fall
// clear of both moments.
TEST(PhysicsTriggers, EnterOnceWhileOverlappingThenExitOnce) {
  struct Mover {
    const char* name;
    bool trigger;  // a trigger ball is moved and tested by the world itself
    CollisionDetectionMode mode;
  };
  for (const Mover m : {Mover{"solid ball", false, CollisionDetectionMode::Discrete},
                        Mover{"trigger ball", true, CollisionDetectionMode::Discrete},
                        Mover{"swept trigger ball", true, CollisionDetectionMode::Continuous}}) {
    SCOPED_TRACE(m.name);
    testing::TestWorld world;
    auto zone = MakeThing("Zone", {0, 1, 0}, BodyKind::None);
    AddBox(zone.go, {2, 2, 2}, true);
    auto ball = MakeThing("Ball", {-3, 1, 0}, BodyKind::Dynamic);
    AddSphere(ball.go, 0.25f, m.trigger);
    ball.rb->SetCollisionDetectionMode(m.mode);
    ball.rb->SetVelocity({2, 0, 0});  // inside the zone for about a second

    world.StepSeconds(1.75f);  // well inside by now
    EXPECT_EQ(ball.log->events, Events{"enter Zone"});
    world.StepSeconds(1.75f);  // out on the far side
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ball.log->events, (Events{"enter Zone", "exit Zone"}));
    EXPECT_EQ(zone.log->events, (Events{"enter Ball", "exit Ball"}));

    // Teleported back in, it enters anew.
    ball.rb->SetVelocity({});
    // The velocity was cleared first, so the ball stays in the zone for all 30 steps. A second
    // enter with no second exit shows that the finished overlap was forgotten and the new one is
    // reported once.
    ball.go->transform->SetPosition({0, 1, 0});
    world.Step(30);
    EXPECT_EQ(ball.log->Count("enter"), 2);
    EXPECT_EQ(ball.log->Count("exit"), 1);
  }
}

// The body's own sphere sits at x = 3, far outside the zone, which ends at x = 0.5. Only the arm's
// box at 3 - 3 = 0 touches it, so the body's enter can only have come through its child.
TEST(PhysicsTriggers, ChildColliderOfABodyReportsOnItsObjectAndTheBodys) {
  testing::TestWorld world;
  auto zone = MakeThing("Zone", {0, 1, 0}, BodyKind::None);
  AddBox(zone.go, {1, 1, 1}, true);
  auto body = MakeThing("Body", {3, 1, 0}, BodyKind::Dynamic);
  AddSphere(body.go, 0.2f);
  GameObject* arm = GameObject::Create("Arm", body.go->transform);
  arm->transform->SetLocalPosition({-3, 0, 0});  // inside the zone
  auto* armLog = arm->AddComponent<testing::ContactLog>();
  AddBox(arm, {0.2f, 0.2f, 0.2f});
  world.Step(5);
  EXPECT_EQ(armLog->events, Events{"enter Zone"});
  EXPECT_EQ(body.log->events, Events{"enter Zone"});
  // The zone is told the name of the object that holds the collider, not of the body that owns it,
  // and is told once although two objects on the other side hear the event.
  EXPECT_EQ(zone.log->events, Events{"enter Arm"});
  EXPECT_EQ(zone.go->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  EXPECT_EQ(arm->GetComponent<BoxCollider>()->attachedRigidbody(), body.rb);
}

// Trigger pairs nobody hears are never tested; a listener that comes later still hears them.
TEST(PhysicsTriggers, AListenerAddedLaterHearsPairsNobodyHeardBefore) {
  struct Case {
    const char* listener;  // the object given a log once the trigger already overlaps
    const char* heard;     // what it hears enter and then leave
  };
  // The three listeners are the trigger itself, the body it hangs under, and the static collider
  // it overlaps. Ground hears Feet rather than Shield, since the trigger is on the child.
  for (const Case c : {Case{"Feet", "Ground"}, Case{"Shield", "Ground"}, Case{"Ground", "Feet"}}) {
    SCOPED_TRACE(c.listener);
    testing::TestWorld world;
    GameObject* ground = GameObject::Create("Ground");
    AddBox(ground, {4, 1, 4});
    // A solid body with a trigger child on another object: the trigger rides along on its own.
    GameObject* shield = GameObject::Create("Shield");
    shield->transform->SetPosition({0, 1, 0});
    shield->AddComponent<Rigidbody>()->SetIsKinematic(true);
    AddBox(shield, {1, 1, 1});
    GameObject* feet = GameObject::Create("Feet", shield->transform);
    // Puts the trigger's centre at y = 0.1, spanning -0.1 to 0.3, below the ground's top at 0.5.
    // The overlap therefore exists before there is a log.
    feet->transform->SetLocalPosition({0, -0.9f, 0});
    AddBox(feet, {1, 0.4f, 0.4f}, true);
    world.Step(5);

    // Wrapping one side in std::string compares the text; two plain const char pointers would
    // compare addresses.
    GameObject* listener = c.listener == std::string("Feet")     ? feet
                           : c.listener == std::string("Shield") ? shield
                                                                 : ground;
    auto* log = listener->AddComponent<testing::ContactLog>();
    world.Step(5);
    EXPECT_EQ(log->events, Events{std::string("enter ") + c.heard});
    // Lifts the child along with its parent: the trigger's underside ends at 5 - 0.9 - 0.2 = 3.9,
    // well above the ground, so an exit is due.
    shield->transform->SetPosition({0, 5, 0});
    world.Step(5);
    EXPECT_EQ(log->events,
              (Events{std::string("enter ") + c.heard, std::string("exit ") + c.heard}));
  }
}

// Removes what touches it, from inside the callback, and tries to step the world there.
class Remover : public Behaviour {
 public:
  bool deactivate = false;
  void OnTriggerEnter(Collider* other) override {
    if (deactivate)
      other->gameObject->SetActive(false);
    else
      Object::DestroyImmediate(other->gameObject);
    // Stepping from inside a callback is refused with an error in the log, which the test counts.
    // It comes after the removal, so other must not be used here: its object may already be
    // destroyed.
    Physics::Simulate(0.02f);
  }
};

TEST(PhysicsTriggers, CallbacksMayRemoveWhatTheyTouch) {
  for (const bool deactivate : {false, true}) {
    testing::TestWorld world;
    Log::Capture log;
    GameObject* zone = GameObject::Create("Zone");
    AddBox(zone, {4, 4, 4}, true);
    // Must be added before the log below. The log's turn then comes when the ball is already gone
    // or inactive, which is why it is expected to stay empty.
    zone->AddComponent<Remover>()->deactivate = deactivate;
    auto* after = zone->AddComponent<testing::ContactLog>();  // told only while both remain
    std::vector<GameObject*> balls;
    std::vector<testing::ContactLog*> logs;
    for (int i = 0; i < 3; ++i) {
      // Centres at x = -1, 0 and 1 with radius 0.3 put every ball inside the zone and clear of its
      // neighbours, so each causes exactly one callback.
      auto ball = MakeThing("Ball", {static_cast<float>(i) - 1.f, 0, 0}, BodyKind::Dynamic);
      AddSphere(ball.go, 0.3f);
      logs.push_back(ball.log);
      balls.push_back(ball.go);
    }
    world.Step(5);
    EXPECT_EQ(after->events, Events{});
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);  // each refused step said so
    // The saved logs and balls may be used only in this pass; in the other one the objects were
    // destroyed and these pointers dangle. The errors are counted above, before the ball that
    // returns adds another refused step.
    if (deactivate) {
      for (testing::ContactLog* l : logs) EXPECT_EQ(l->events, Events{});
      balls[0]->SetActive(true);  // back inside: a new enter, removed again
      world.Step(2);
      EXPECT_FALSE(balls[0]->activeSelf());
    }
  }
}

// A contact callback that throws is reported with its class and object; the components after
// it, and the other side of the pair, are still told.
class ThrowsOnContact : public Behaviour {
 public:
  void OnTriggerEnter(Collider*) override { throw std::runtime_error("bad zone"); }
  void OnCollisionEnter(const Collision&) override { throw std::runtime_error("bad floor"); }
};
AEGIS_NAME_CLASS(ThrowsOnContact);

// On the zone the throwing component comes before the log, so the log's enter shows that the
// exception did not end the round. The floor has no throwing component, which keeps the count at
// three.
TEST(PhysicsTriggers, ThrowingCallbacksAreReportedAndOthersStillHear) {
  testing::TestWorld world;
  Log::Capture log;
  GameObject* zone = GameObject::Create("Zone");
  AddBox(zone, {4, 4, 4}, true);
  zone->AddComponent<ThrowsOnContact>();
  auto* after = zone->AddComponent<testing::ContactLog>();
  auto ball = MakeThing("Ball", {0, 0, 0}, BodyKind::Dynamic);
  AddSphere(ball.go, 0.3f);
  ball.go->AddComponent<ThrowsOnContact>();
  // The floor's top is at y = -1, so the ball comes to rest at about -0.7, still inside the zone
  // that reaches down to -2. It lands without ever leaving the trigger.
  auto floor = MakeThing("Floor", {0, -1.5f, 0}, BodyKind::None);
  AddBox(floor.go, {10, 1, 10});
  ball.rb->SetUseGravity(true);
  world.Step(60);
  EXPECT_EQ(after->events, Events{"enter Ball"});
  EXPECT_EQ(ball.log->Count("enter Zone"), 1);
  EXPECT_EQ(ball.log->Count("collision Floor"), 1);
  EXPECT_EQ(floor.log->Count("collision Ball"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);  // the zone's enter, the ball's enter and landing
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Exception in OnTriggerEnter of ThrowsOnContact on 'Zone': bad zone"));
  EXPECT_TRUE(log.Contains(
      LogLevel::Error, "Exception in OnCollisionEnter of ThrowsOnContact on 'Ball': bad floor"));
}

TEST(PhysicsTriggers, TriggerOnASolidBodyRidesAlongAtItsOffset) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  auto target = MakeThing("Target", {5, 0, 0}, BodyKind::None);
  AddBox(target.go, {1, 1, 1});  // near face at x = 4.5
  auto body = MakeThing("Body", {0, 0, 0}, BodyKind::Dynamic);
  AddBox(body.go, {1, 1, 1});
  GameObject* sensor = GameObject::Create("Sensor", body.go->transform);
  sensor->transform->SetLocalPosition({2, 0, 0});
  auto* sensorLog = sensor->AddComponent<testing::ContactLog>();
  AddSphere(sensor, 0.5f, true);
  body.rb->SetVelocity({1, 0, 0});
  world.StepSeconds(2.5f);  // the sensor reaches the target at 2 s, the box would at 4 s
  EXPECT_EQ(sensorLog->events, Events{"enter Target"});
  EXPECT_EQ(body.log->events, Events{"enter Target"});
  // The sensor's centre is one radius short of the near face: 4.5 - 0.5 = 4. A trigger left at the
  // body's origin would give a different place and time.
  EXPECT_NEAR(sensorLog->positionsAtEnter[0].x, 4.f, 0.05f);
}

TEST(PhysicsCollisions, LandingReportsOnceWithContactsFacingEachSide) {
  testing::TestWorld world;
  GameObject* floor = testing::MakeFloor();
  auto* floorLog = floor->AddComponent<testing::ContactLog>();
  auto box = MakeThing("Box", {0, 2, 0}, BodyKind::Dynamic, true);
  AddBox(box.go, {1, 1, 1});
  world.StepSeconds(2.f);  // falls 1.5 m, lands, rests

  // These are ASSERTs because the lines below index the first collision, which would be out of
  // range if nothing had been recorded.
  ASSERT_EQ(box.log->events, Events{"collision Floor"});
  ASSERT_EQ(floorLog->events, Events{"collision Box"});
  const Collision& hit = box.log->collisions[0];
  EXPECT_EQ(hit.gameObject.get(), floor);
  // The floor has no Rigidbody, so the box sees an empty reference here while gameObject is still
  // set.
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  ASSERT_GT(hit.contactCount(), 0);
  for (const ContactPoint& p : hit.contacts) {
    EXPECT_NEAR(p.normal.y, 1.f, 1e-3f);  // from the floor towards the box
    EXPECT_NEAR(p.point.y, 0.f, 0.05f);
  }
  EXPECT_GT(hit.relativeVelocity.y, 4.f);  // the floor rushes up at about 5 m/s
  EXPECT_GT(hit.impulse.y, 0.f);
  const Collision& seenByFloor = floorLog->collisions[0];
  EXPECT_EQ(seenByFloor.rigidbody.get(), box.rb);
  // The same contact told to the other side has its normal turned round, here pointing from the
  // box down to the floor.
  EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.f, 1e-3f);
  EXPECT_NEAR(box.go->transform->position().y, 0.5f, 0.02f);
}

TEST(PhysicsLayers, IgnoredLayerPairsNeitherCollideNorTrigger) {
  testing::TestWorld world;
  PhysicsSettings settings;  // the matrix as data files give it
  settings.ignoredLayerPairs = {{8, 9}};
  Physics::Apply(settings);
  // The pair was given as 8, 9 and is asked for as 9, 8: the order of the two layers does not
  // matter. Layer 8 against itself is unaffected.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  GameObject* floor = testing::MakeFloor();
  floor->layer = 9;
  auto ghost = MakeThing("Ghost", {-2, 1, 0}, BodyKind::Dynamic, true);
  ghost.go->layer = 8;
  AddBox(ghost.go, {1, 1, 1});
  // The control: on layer 10 it meets the same floor and rests at half its height, 0.5, so the
  // ghost's fall is due to the ignored pair and not to the floor.
  auto solid = MakeThing("Solid", {2, 1, 0}, BodyKind::Dynamic, true);
  solid.go->layer = 10;
  AddBox(solid.go, {1, 1, 1});
  auto zone = MakeThing("Zone", {-2, -2, 0}, BodyKind::None);
  zone.go->layer = 9;
  AddBox(zone.go, {3, 1, 3}, true);

  world.StepSeconds(1.5f);
  EXPECT_LT(ghost.go->transform->position().y, -2.f);  // fell through the floor
  EXPECT_NEAR(solid.go->transform->position().y, 0.5f, 0.02f);
  EXPECT_EQ(ghost.log->events, Events{});  // and through the zone, unreported
}

TEST(PhysicsLayers, SolverPassesComeFromSettingsAndResetWithTheEngine) {
  {
    testing::TestWorld world;
    PhysicsSettings settings;
    settings.solverIterations = 4;
    Physics::Apply(settings);
    EXPECT_EQ(Physics::solverIterations(), 4);
    // Starts after the valid setting of 4, so the two errors counted belong to the values 0 and
    // 2'000'000'000, each clamped to the nearest limit.
    Log::Capture log;
    Physics::SetSolverIterations(0);
    EXPECT_EQ(Physics::solverIterations(), 1) << "at least one pass";
    settings.solverIterations = 2'000'000'000;  // would hang every step
    Physics::Apply(settings);
    EXPECT_EQ(Physics::solverIterations(), PhysicsSettings::kMaxSolverIterations);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  }
  // The first world has ended with its scope, leaving the setting at the maximum. Reading 10 here
  // shows that a new world starts from the default.
  testing::TestWorld fresh;
  EXPECT_EQ(Physics::solverIterations(), 10);
}

TEST(PhysicsLayers, LayerChangeAtRunTimeTakesEffect) {
  testing::TestWorld world;
  Physics::IgnoreLayerCollision(8, 9);
  auto zone = MakeThing("Zone", {0, 1, 0}, BodyKind::None);
  zone.go->layer = 9;
  AddBox(zone.go, {2, 2, 2}, true);
  auto ball = MakeThing("Ball", {0, 1, 0}, BodyKind::Dynamic);
  ball.go->layer = 8;
  AddSphere(ball.go, 0.25f);
  world.Step(5);
  EXPECT_EQ(ball.log->events, Events{});
  ball.go->layer = 0;  // as a reflected bullet is moved to the default layer
  world.Step(5);
  EXPECT_EQ(ball.log->events, Events{"enter Zone"});
  // Neither object moves. Ignoring the pair while the two overlap ends the contact, and the ball
  // is told with an exit.
  Physics::IgnoreLayerCollision(0, 9);
  world.Step(5);
  EXPECT_EQ(ball.log->events, (Events{"enter Zone", "exit Zone"}));
}

}  // namespace
}  // namespace aegis
