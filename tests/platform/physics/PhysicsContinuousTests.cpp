// Continuous detection: small fast trigger bodies never jump over thin colliders, and the
// contact is reported where it happened.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace aegis {
namespace {

using testing::AddBox;
using testing::AddSphere;
using testing::BodyKind;
using testing::MakeThing;

struct ShotCase {
  float speed;      // m/s
  BodyKind shield;  // what the shield is
};

std::string CaseName(const ::testing::TestParamInfo<ShotCase>& info) {
  static const char* const kKinds[] = {"Static", "Dynamic", "Kinematic"};
  return kKinds[static_cast<int>(info.param.shield)] +
         std::to_string(static_cast<int>(info.param.speed));
}

class PhysicsNoTunnelling : public ::testing::TestWithParam<ShotCase> {};

TEST_P(PhysicsNoTunnelling, FastBulletAlwaysMeetsTheThinShield) {
  const ShotCase c = GetParam();
  const float stride = c.speed * 0.02f;  // m per step: 4 to 16 shield thicknesses
  // Every start phase relative to the step grid.
  for (int phase = 0; phase < 10; ++phase) {
    testing::TestWorld world;
    world.frameTime = 0.02f;
    auto shield = MakeThing("Shield", {0, 1, 0}, c.shield);
    AddBox(shield.go, {0.2f, 2, 2});
    auto bullet = MakeThing("Bullet", {-4.f - stride * 0.1f * static_cast<float>(phase), 1, 0},
                            BodyKind::Dynamic);
    AddSphere(bullet.go, 0.1f, true);
    bullet.rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    bullet.rb->SetVelocity({c.speed, 0, 0});
    world.Step(40);

    ASSERT_EQ(bullet.log->Count("enter Shield"), 1) << "phase " << phase;
    EXPECT_EQ(shield.log->Count("enter Bullet"), 1) << "phase " << phase;
    // Reported at the shield's front face, not somewhere behind it.
    EXPECT_NEAR(bullet.log->positionsAtEnter[0].x, -0.2f, 0.02f) << "phase " << phase;
    EXPECT_GT(bullet.go->transform->position().x, 2.f) << "flies on: a trigger never stops it";
    EXPECT_NEAR(shield.go->transform->position().x, 0.f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PhysicsNoTunnelling,
                         ::testing::Values(ShotCase{20.f, BodyKind::None},
                                           ShotCase{40.f, BodyKind::None},
                                           ShotCase{80.f, BodyKind::None},
                                           ShotCase{40.f, BodyKind::Kinematic},
                                           ShotCase{40.f, BodyKind::Dynamic}),
                         CaseName);

TEST(PhysicsContinuous, SolidFastBallStopsAtTheThinWall) {
  for (int phase = 0; phase < 10; ++phase) {
    testing::TestWorld world;
    world.frameTime = 0.02f;
    auto wall = MakeThing("Wall", {0, 1, 0}, BodyKind::None);
    AddBox(wall.go, {0.2f, 2, 2});
    auto ball =
        MakeThing("Ball", {-4.f - 0.08f * static_cast<float>(phase), 1, 0}, BodyKind::Dynamic);
    AddSphere(ball.go, 0.1f);
    ball.rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    ball.rb->SetVelocity({40, 0, 0});
    world.Step(40);
    EXPECT_LT(ball.go->transform->position().x, -0.1f) << "phase " << phase;
    EXPECT_EQ(ball.log->Count("collision Wall"), 1) << "phase " << phase;
  }
}

// Continuous trigger bodies are tracked by their own tests rather than broadphase pairs; they
// must still notice what comes to them while they rest, and answer queries.
TEST(PhysicsContinuous, RestingBulletNoticesABodyMovingOverIt) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  auto bullet = MakeThing("Bullet", {0, 1, 0}, BodyKind::Dynamic);
  AddSphere(bullet.go, 0.1f, true);
  bullet.rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  auto wall = MakeThing("Wall", {-2, 1, 0}, BodyKind::Kinematic);
  AddBox(wall.go, {1, 1, 1});
  for (int i = 0; i < 100; ++i) {  // 4 m at 2 m/s: over the bullet and past it
    wall.rb->MovePosition(wall.rb->position() + Vector3{0.04f, 0, 0});
    world.Step();
  }
  EXPECT_EQ(bullet.log->events, (std::vector<std::string>{"enter Wall", "exit Wall"}));
  EXPECT_EQ(wall.log->events, (std::vector<std::string>{"enter Bullet", "exit Bullet"}));
}

TEST(PhysicsContinuous, TrackedBulletsAnswerQueries) {
  testing::TestWorld world;
  auto bullet = MakeThing("Bullet", {0, 0, 3}, BodyKind::Dynamic);
  AddSphere(bullet.go, 0.1f, true);
  bullet.rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  world.Step();
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody.get(), bullet.rb);
  EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, Mathf::Infinity, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.7f, 1e-2f);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 2.8f}, 0.15f).size(), 1u);
}

TEST(PhysicsContinuous, DiscreteModeSkipsOverWhatContinuousMeets) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  auto shield = MakeThing("Shield", {0, 1, 0}, BodyKind::None);
  AddBox(shield.go, {0.2f, 2, 2});
  auto bullet = MakeThing("Bullet", {-4.3f, 1, 0}, BodyKind::Dynamic);  // steps straddle it
  AddSphere(bullet.go, 0.1f, true);
  bullet.rb->SetVelocity({40, 0, 0});
  world.Step(40);
  EXPECT_EQ(bullet.log->Count("enter"), 0);
}

// Tracked bodies test each other themselves. A volley flies abreast: many share one x, and
// only the pairs that touch may meet, each once.
TEST(PhysicsContinuous, TrackedBulletsMeetOnlyThoseTheyTouch) {
  testing::TestWorld world;
  world.frameTime = 0.02f;
  std::vector<testing::Thing> column;  // bodies without gravity
  for (int i = 0; i < 12; ++i) {       // one x, 1 m apart: none touches another
    column.push_back(MakeThing("Column" + std::to_string(i), {0, 1, 2.f + i}, BodyKind::Dynamic));
    AddSphere(column.back().go, 0.18f, true);
  }
  auto left = MakeThing("Left", {-2, 1, 0}, BodyKind::Dynamic);
  auto right = MakeThing("Right", {2, 1, 0}, BodyKind::Dynamic);
  auto big = MakeThing("Big", {0, 1, -3}, BodyKind::Dynamic);  // larger than the rest
  for (auto* t : {&left, &right}) {
    AddSphere(t->go, 0.18f, true);
    t->rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  }
  AddSphere(big.go, 1.f, true);
  left.rb->SetVelocity({2, 0, 0});
  right.rb->SetVelocity({-2, 0, 0});
  world.Step(100);  // they meet at x = 0 after about 0.9 s and fly through each other

  EXPECT_EQ(left.log->events, (std::vector<std::string>{"enter Right", "exit Right"}));
  EXPECT_EQ(right.log->events, (std::vector<std::string>{"enter Left", "exit Left"}));
  EXPECT_EQ(big.log->Count("enter"), 0);
  for (const auto& c : column) EXPECT_EQ(c.log->Count("enter"), 0) << c.go->GetName();
}

// A volley on a layer that ignores itself, packed so that its bullets overlap, and one body on
// another layer flying through it: that one meets each bullet once, the bullets never meet each
// other; when the second layer also ignores itself but meets the volley's, the same holds.
TEST(PhysicsContinuous, AQuietVolleyMeetsOnlyWhatItsLayersMeet) {
  for (const bool crossingIgnoresItself : {false, true}) {
    SCOPED_TRACE(crossingIgnoresItself ? "two quiet layers" : "one quiet layer");
    testing::TestWorld world;
    world.frameTime = 0.02f;
    Physics::IgnoreLayerCollision(9, 9);
    Physics::IgnoreLayerCollision(10, 10, crossingIgnoresItself);
    std::vector<testing::Thing> volley;
    for (int i = 0; i < 8; ++i) {  // 0.3 m apart with radius 0.18: neighbours overlap
      volley.push_back(
          MakeThing("Volley" + std::to_string(i), {0.3f * i, 1, 0}, BodyKind::Dynamic));
      volley.back().go->layer = 9;
      AddSphere(volley.back().go, 0.18f, true);
    }
    auto far = MakeThing("Far", {0, 1, 30}, BodyKind::Dynamic);
    far.go->layer = 9;
    AddSphere(far.go, 0.18f, true);
    auto crossing = MakeThing("Crossing", {1.05f, 1, -3}, BodyKind::Dynamic);
    crossing.go->layer = crossingIgnoresItself ? 10 : 0;
    AddSphere(crossing.go, 0.1f, true);
    crossing.rb->SetVelocity({0, 0, 3});  // passes between Volley3 and Volley4, touching both
    world.Step(100);

    EXPECT_EQ(crossing.log->events, (std::vector<std::string>{"enter Volley3", "enter Volley4",
                                                              "exit Volley3", "exit Volley4"}));
    for (std::size_t i = 0; i < volley.size(); ++i) {
      const auto& v = volley[i];
      const int expected = i == 3 || i == 4 ? 1 : 0;
      EXPECT_EQ(v.log->Count("enter"), expected) << v.go->GetName();
      EXPECT_EQ(v.log->Count("enter Crossing"), expected) << v.go->GetName();
    }
    EXPECT_EQ(far.log->Count("enter"), 0);
    Physics::IgnoreLayerCollision(9, 9, false);
    Physics::IgnoreLayerCollision(10, 10, false);
  }
}

// A still trigger body is moved by its transform or its MovePosition; either must show on the
// other side after a step.
TEST(PhysicsContinuous, StillTrackedBodyFollowsWhereItIsPlaced) {
  testing::TestWorld world;
  auto bullet = MakeThing("Bullet", {0, 1, 0}, BodyKind::Dynamic);
  AddSphere(bullet.go, 0.1f, true);
  world.Step();
  bullet.rb->MovePosition({1, 1, 0});
  world.Step();
  EXPECT_NEAR(bullet.go->transform->position().x, 1.f, 1e-4f);
  bullet.go->transform->SetPosition({3, 1, 0});
  world.Step();
  EXPECT_NEAR(bullet.go->transform->position().x, 3.f, 1e-4f);
  EXPECT_NEAR(bullet.rb->position().x, 3.f, 1e-4f);
}

}  // namespace
}  // namespace aegis
