// Dynamic obstacles: positions over the path value, the loop types (also running backwards),
// degenerate segments and a missing moving type.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "world/DynamicObstacle.h"

namespace aegis::testing {
namespace {

// Moves a body between two ends placed around its starting position and checks where it stands
// after an exact number of physics steps. Rig sets the ends, loop type and speed before the first
// step, and X gives the distance travelled from the start along x. The tests vary one part at a
// time: direction, parent, segment length, body kind, moving type or speed curve. Where messages
// are counted, the log capture is opened before the Rig, so messages raised while building it
// count too.
const Vector3 kStart{1.f, 0.f, 3.f};

struct Rig {
  TestWorld world;
  DynamicObstacle* obstacle = nullptr;
  Rigidbody* rb = nullptr;

  // One frame is one physics step, so step counts are exact.
  Rig(AutoModeLoopType loop, float speed, Vector3 min = {-2, 0, 0}, Vector3 max = {2, 0, 0},
      bool kinematic = true) {
    world.frameTime = Time::fixedDeltaTime;
    GameObject* go = GameObject::Create("Cover");
    go->transform->SetPosition(kStart);
    go->AddComponent<BoxCollider>();
    rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(kinematic);
    obstacle = go->AddComponent<DynamicObstacle>();
    auto moving = std::make_shared<Moving>();
    moving->_min = min;
    moving->_max = max;
    obstacle->SetMovingType(moving);
    obstacle->SetAutoLoopType(loop);
    obstacle->SetSpeed(speed);
  }
  float X() const { return rb->position().x - kStart.x; }
};

// The start is the middle of the path, value 0.5, and a step adds 0.02 times the speed. The first
// step adds nothing, so Repeat after 27 steps stands at 0.5 + 26 × 0.02 = 1.02, which wraps to
// 0.02, or 4 × 0.02 - 2 = -1.92.
TEST(World, ObstaclePositionsOverTime) {
  struct Case {
    AutoModeLoopType loop;
    float speed;
    int steps;
    float offset;  // x from the starting position
    const char* what;
  };
  // Each step moves the body by 4 units × 0.02 of a cycle; one step of slack.
  const Case cases[] = {
      {AutoModeLoopType::PingPong, 1.f, 1, 0.f, "the first step starts where it stands"},
      {AutoModeLoopType::PingPong, 1.f, 25, 2.f, "the max end after 0.5 s"},
      {AutoModeLoopType::PingPong, 1.f, 50, 0.f, "back through the start after 1 s"},
      {AutoModeLoopType::PingPong, 1.f, 75, -2.f, "the min end after 1.5 s"},
      {AutoModeLoopType::Repeat, 1.f, 25, 2.f, "Repeat reaches the max end"},
      {AutoModeLoopType::Repeat, 1.f, 27, -1.92f, "and jumps back to the min end"},
      {AutoModeLoopType::Repeat, -1.f, 25, -1.92f, "backwards it reaches the min end"},
      {AutoModeLoopType::Repeat, -1.f, 27, 1.92f, "and wraps to the max end, not below 0"},
      {AutoModeLoopType::PingPong, -1.f, 25, -2.f, "PingPong backwards heads for the min end"},
  };
  for (const Case& c : cases) {
    Rig rig(c.loop, c.speed);
    rig.world.Step(c.steps);
    // One step is 0.08 units; the extra 0.001 absorbs rounding. PingPong after 25 steps stands at
    // value 0.98, offset 1.92, which passes for 2.
    EXPECT_NEAR(rig.X(), c.offset, 0.081f) << c.what;
    EXPECT_GE(rig.obstacle->Value(), 0.f) << c.what;
    EXPECT_LE(rig.obstacle->Value(), 1.f) << c.what;
  }
}

TEST(World, ObstacleStartsWhereItsPieceWasPlaced) {
  Rig rig(AutoModeLoopType::PingPong, 1.f);
  // A level piece is made, then moved into place before its first step.
  GameObject* piece = GameObject::Create("Piece");
  rig.obstacle->transform->SetParent(piece->transform, true);
  // The path must be anchored at the first step, not when the obstacle is set up; otherwise the
  // body would be pulled back to z 3 instead of running at z 23.
  piece->transform->SetPosition({0.f, 0.f, 20.f});
  rig.world.Step(25);
  EXPECT_NEAR(rig.rb->position().z, kStart.z + 20.f, 1e-4f);
  EXPECT_NEAR(rig.X(), 2.f, 0.081f);
}

TEST(World, ObstacleWithEqualEndsStaysPutWithoutNaN) {
  // Both ends lie one unit to the right of the start, so the segment has length 0 and finding the
  // start's place on it would divide by zero.
  Rig rig(AutoModeLoopType::PingPong, 1.f, {1, 0, 0}, {1, 0, 0});
  rig.world.Step();
  EXPECT_EQ(rig.obstacle->Value(), 0.f) << "the start's place on an empty segment";
  rig.world.Step(10);
  EXPECT_FALSE(std::isnan(rig.obstacle->Value()));
  // The body keeps its starting place and does not jump to the shared end.
  EXPECT_EQ(rig.rb->position(), kStart);
}

TEST(World, ObstacleMakesItsBodyKinematicWithOneWarning) {
  Log::Capture log;
  Rig rig(AutoModeLoopType::PingPong, 1.f, {-2, 0, 0}, {2, 0, 0}, /*kinematic=*/false);
  rig.world.Step(5);
  EXPECT_TRUE(rig.rb->isKinematic());
  // Five steps, one warning: once the body is kinematic there is nothing left to report.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Динамическим препядствиям запрещено иметь физику"));
}

TEST(World, ObstacleWithoutMovingTypeReportsOnceAndStops) {
  Log::Capture log;
  Rig rig(AutoModeLoopType::PingPong, 1.f);
  rig.obstacle->SetMovingType(nullptr);
  rig.world.Step(10);
  // Ten steps give one error because the component disables itself after the first.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cover"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "тип передвижения не задан"));
  EXPECT_FALSE(rig.obstacle->enabled());
  EXPECT_EQ(rig.rb->position(), kStart);
  // Written from code, the value still raises the error.
  EXPECT_THROW(rig.obstacle->SetValue(0.3f), std::runtime_error);
}

TEST(World, ObstacleSpeedCurveScalesAndGivesTheSpeedBack) {
  Rig rig(AutoModeLoopType::PingPong, 1.f);
  auto* multiply = rig.obstacle->gameObject->AddComponent<ObstacleMultiplySpeed>();
  // The factor climbs from 1 to 3 over one second, so at half a second it is 1 + 2 × 0.5 = 2. A
  // step changes it by 0.04, within the tolerance below.
  multiply->_speedMultiply = Curve::Linear(0.f, 1.f, 1.f, 3.f);
  rig.world.Step(26);  // 0.5 s of curve time
  EXPECT_NEAR(rig.obstacle->Speed(), 2.f, 0.05f);
  // Disabling must restore the original speed exactly, not leave the last scaled one.
  multiply->SetEnabled(false);
  EXPECT_EQ(rig.obstacle->Speed(), 1.f);
}

}  // namespace
}  // namespace aegis::testing
