// Trajectory preview: the display's walk over a path, the formula path's one bounce and its
// early stop, the physics preview putting the world back on every way out, and the caller
// that skips small aim moves.
#include <gtest/gtest.h>

#include <string>

#include "game/GameTestSupport.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "trajectory/PhysicBodyBase.h"
#include "trajectory/PhysicCalculatedBody.h"
#include "trajectory/TrajectoryDisplay.h"

namespace aegis::testing {
namespace {

// The world is declared first, so the engine is reset before the assets are written and again
// after they are gone.
struct TrajectoryRig {
  TestWorld world;
  TempAssets files;

  // `balls` sizes the display's pool, `points` is the length of the path and `every` is the
  // spacing between the points that get a ball. The files must exist before MakeDisplay, which
  // loads the ball template and wakes a display that depends on the configuration.
  TrajectoryRig(int balls, int points, int every, float dt = 0.02f) {
    files.Write("Configs/TrajectoryConfig",
                R"({"$type": "TrajectoryConfig", "_objectsCount": )" + std::to_string(balls) +
                    R"(, "_simulationFramesCount": )" + std::to_string(points) +
                    R"(, "_emitBallEachSimulationStep": )" + std::to_string(every) +
                    R"(, "_trajectorySimulationToleraste": )" + std::to_string(dt) +
                    R"(, "_rigballCollisionTemplate": "@Templates/Marker"})");
    files.Write("Templates/Ball", R"({"objects": [{"id": "root", "components": [
        {"$type": "Rigidbody"}, {"$type": "SphereCollider", "radius": 0.1}]}]})");
    files.Write("Templates/Marker", R"({"objects": [{"id": "root", "components": []}]})");
  }

  TrajectoryDisplay* MakeDisplay(Vector3 at = {}, Vector3 velocity = {}) {
    GameObject* go = GameObject::Create("Thrower");
    // The object stays off until the template and velocity are set, because switching it on is
    // what builds the pool: callers find instances() filled without stepping a frame.
    go->SetActive(false);
    go->transform->SetPosition(at);
    auto* d = go->AddComponent<TrajectoryDisplay>();
    d->_bulletTemplate = Resources::LoadTemplate("Templates/Ball");
    d->_velocity = velocity;
    go->SetActive(true);
    return d;
  }
};

// Counts the pool's balls by their own active flag; an empty slot counts as not shown.
int Shown(const TrajectoryDisplay* d) {
  int n = 0;
  for (const auto& b : d->instances()) n += b && b->activeSelf();
  return n;
}

// The expected number is the smaller of the pool and points / every rounded up: 100 / 5 gives 20,
// under the 30 balls, while 10 / 3 rounds up to 4 because point 0 counts too.
TEST(Trajectory, DisplayShowsABallOnEveryNthPointWhileBallsLast) {
  struct Case {
    int balls, points, every, shown;
  };
  const Case cases[] = {
      {30, 100, 5, 20},  // 20 points qualify: 10 balls stay hidden
      {30, 100, 1, 30},  // more points than balls: all shown
      {10, 10, 3, 4},    // points 0, 3, 6, 9
      {5, 10, 0, 5},     // an interval of 0 counts as every point
      {0, 10, 1, 0},     // no balls at all
  };
  for (const Case& c : cases) {
    // A new rig for each row resets the engine and rewrites the configuration, so the pool is
    // sized by this row's numbers.
    TrajectoryRig rig(c.balls, c.points, c.every);
    TrajectoryDisplay* d = rig.MakeDisplay({0, 5, 0}, {2, 0, 0});
    ASSERT_EQ(static_cast<int>(d->instances().size()), c.balls);
    d->EnableTrajectory();
    d->UpdateTrajectory({});
    EXPECT_EQ(Shown(d), c.shown) << c.balls << " balls, every " << c.every;
    // The marker does not come from the pool: it must be on even in the row with no balls.
    ASSERT_NE(d->marker(), nullptr);
    EXPECT_TRUE(d->marker()->activeSelf());
  }
}

// Disabling the component empties the pool and enabling it builds a new one, whereas
// DisableTrajectory is checked by what it leaves visible: no balls and no marker.
TEST(Trajectory, DisplayBallsOnlyShowAndComeBackAfterADisable) {
  TrajectoryRig rig(4, 20, 5);
  TrajectoryDisplay* d = rig.MakeDisplay({0, 5, 0}, {1, 0, 0});
  d->UpdateTrajectory({});
  // This plain pointer is good only until the display is disabled below, so the position check
  // comes first.
  GameObject* ball = d->instances()[1].get();
  const Vector3 placed = ball->transform->position();
  rig.world.Step(10);
  EXPECT_EQ(ball->transform->position(), placed) << "a ball is not a falling body";
  d->SetEnabled(false);
  rig.world.Step();
  EXPECT_TRUE(d->instances().empty());
  d->SetEnabled(true);
  ASSERT_EQ(d->instances().size(), 4u);
  d->UpdateTrajectory({});
  EXPECT_EQ(Shown(d), 4);
  d->DisableTrajectory();
  EXPECT_EQ(Shown(d), 0);
  EXPECT_FALSE(d->marker()->activeSelf());
}

// The wall is 0.5 thick around x = 3, so its near face is at 3 - 0.25 = 2.75. The path must turn
// there and, having met nothing else, run for all its points.
TEST(Trajectory, MathPathMirrorsOffAWallAndEndsOnItsLastPoint) {
  TrajectoryRig rig(10, 100, 10);
  GameObject* wall = GameObject::Create("Wall");
  wall->transform->SetPosition({3.f, 0.f, 0.f});
  wall->AddComponent<BoxCollider>()->SetSize({0.5f, 40.f, 40.f});
  rig.world.Step();
  MathCalculation calc(ObjectConfig::GetConfig<TrajectoryConfig>());
  // The calculator is driven without a display, and the null first argument shows that the formula
  // path needs no bullet object.
  const auto& r = calc.ShowTrajectory(nullptr, {0, 0, 0}, {10, 5, 0}, {});
  ASSERT_EQ(r.Points.size(), 100u);
  float furthest = 0.f;
  for (const Vector3& p : r.Points) furthest = std::max(furthest, p.x);
  EXPECT_NEAR(furthest, 2.75f, 0.01f) << "touches the wall's face, never passes it";
  EXPECT_LT(r.Points.back().x, 0.f) << "and flies back";
  // The bounce itself is not what gets reported. With no second surface, the collision point is
  // the path's last point and the index is the last one, 100 - 1 = 99.
  ASSERT_TRUE(r.FirstCollisionPoint);
  EXPECT_EQ(*r.FirstCollisionPoint, r.Points.back());
  EXPECT_EQ(r.SecondCollisionPointIndex, 99);
}

// The wall takes the one bounce, so the floor is where the path must stop. The floor is 1 high
// around y = -2.5, which puts its top at -2; the 0.3 slack allows for a path made of separate
// points.
TEST(Trajectory, MathPathStoppedByASecondSurfaceRestsThere) {
  TrajectoryRig rig(10, 100, 10);
  for (auto [name, at, size] : {std::tuple{"Wall", Vector3{3, 0, 0}, Vector3{0.5f, 40, 40}},
                                std::tuple{"Floor", Vector3{0, -2.5f, 0}, Vector3{40, 1, 40}}}) {
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(at);
    go->AddComponent<BoxCollider>()->SetSize(size);
  }
  rig.world.Step();
  MathCalculation calc(ObjectConfig::GetConfig<TrajectoryConfig>());
  // The first computation: nothing older to keep, so nothing may drop back to the origin.
  const auto& r = calc.ShowTrajectory(nullptr, {0, 0, 0}, {10, 5, 0}, {});
  const Vector3 rest = r.Points.back();
  EXPECT_NEAR(rest.y, -2.f, 0.3f) << "the floor's top";
  // Points left over after the stop must repeat the resting place exactly. More than ten equal to
  // the last one show that the tail was filled in, not left at zero or carried on through the
  // floor.
  int atRest = 0;
  for (std::size_t i = 2; i < r.Points.size(); ++i) {  // point 1 is still the origin
    EXPECT_NE(r.Points[i], Vector3::zero) << i;
    atRest += r.Points[i] == rest;
  }
  EXPECT_GT(atRest, 10);
  EXPECT_EQ(*r.FirstCollisionPoint, rest);
}

struct Crate {
  Rigidbody* rb;
  PhysicCalculatedBody* body;
};

// Builds a moving, spinning crate. The spin matters: without it a preview that forgot to restore
// rotation or angular velocity would go unnoticed.
Crate MakeCrate(Vector3 at, Vector3 velocity) {
  GameObject* go = GameObject::Create("Crate");
  go->transform->SetPosition(at);
  go->AddComponent<BoxCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetVelocity(velocity);
  rb->SetAngularVelocity({0.f, 2.f, 0.f});
  return {rb, go->AddComponent<PhysicCalculatedBody>()};
}

// Compares exact values before and after one preview. The crates are in motion, so a body left
// anywhere along its simulated path would differ.
TEST(Trajectory, PhysicsPreviewPutsEveryRegisteredBodyBack) {
  TrajectoryRig rig(10, 50, 5);
  Crate crates[] = {MakeCrate({-3, 4, 0}, {1, 0, 0}), MakeCrate({3, 6, 0}, {0, 2, 1})};
  // Switched off during the preview: one that was on comes back, one that was off stays off.
  auto* on = crates[0].body->gameObject->AddComponent<RigidbodyPhysicBodyWrapper>();
  auto* off = crates[0].body->gameObject->AddComponent<RigidbodyPhysicBodyWrapper>();
  off->SetEnabled(false);
  crates[0].body->_disableBySimulation = {on, off};
  int ends = 0;
  // Counts the event only when the body already reads as not simulating, so the single expected
  // count checks both that it is raised once and that the flag is cleared first.
  crates[0].body->OnEndSimulate.Add([&] { ends += !crates[0].body->IsSimulate(); });
  // A few frames move the crates off their starting poses, so going back to the spawn pose would
  // not pass for a restore.
  rig.world.Step(5);
  struct Pose {
    Vector3 p, v, w;
    Quaternion q;
  } before[2];
  for (int i = 0; i < 2; ++i)
    before[i] = {crates[i].rb->position(), crates[i].rb->velocity(),
                 crates[i].rb->angularVelocity(), crates[i].rb->rotation()};
  TrajectoryDisplay* d = rig.MakeDisplay({0, 10, 0}, {3, 0, 0});
  d->UsePhysicMode = true;
  // Taken once the display exists, so its balls and marker are already included and an object left
  // behind by the preview would raise the number.
  const std::size_t objects = ObjectTable::LiveCount();
  d->UpdateTrajectory({});
  EXPECT_TRUE(Physics::autoSimulation);
  EXPECT_EQ(ObjectTable::LiveCount(), objects) << "the simulated copy is gone";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(crates[i].rb->position(), before[i].p) << i;
    EXPECT_EQ(crates[i].rb->velocity(), before[i].v) << i;
    EXPECT_EQ(crates[i].rb->angularVelocity(), before[i].w) << i;
    EXPECT_EQ(crates[i].rb->rotation(), before[i].q) << i;
    EXPECT_FALSE(crates[i].body->IsSimulate());
  }
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(on->enabled());
  EXPECT_FALSE(off->enabled());
  // The copy was thrown with the display's velocity and fell.
  EXPECT_EQ(Shown(d), 10);
  // Ball 9 sits on point 9 * 5 = 45, about 45 * 0.02 = 0.9 s into the throw. At 3 units a second
  // that is near x = 2.7, so the bounds are loose but rule out a copy that never moved.
  const Vector3 end = d->instances()[9]->transform->position();
  EXPECT_GT(end.x, 1.f);
  EXPECT_LT(end.y, 9.f);
}

// Asks for a physics preview from inside a contact callback.
class PreviewFromContact : public Behaviour {
 public:
  // Must be set before the first contact, as the callback uses it unchecked.
  TrajectoryDisplay* display = nullptr;
  void OnTriggerEnter(Collider*) override { display->UpdateTrajectory({}); }
};

TEST(Trajectory, PhysicsPreviewInsideAContactCallbackIsRefused) {
  TrajectoryRig rig(5, 20, 1);
  Crate crate = MakeCrate({-3, 4, 0}, {});
  TrajectoryDisplay* d = rig.MakeDisplay({0, 10, 0}, {1, 0, 0});
  d->UsePhysicMode = true;
  GameObject* zone = GameObject::Create("Zone");
  zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<PreviewFromContact>()->display = d;
  GameObject* mover = GameObject::Create("Mover");
  // Starting 5 units away keeps the first frame free of contact; the later move onto the zone is
  // what raises the enter callback, in the middle of a physics step.
  mover->transform->SetPosition({0, 0, -5});
  mover->AddComponent<BoxCollider>();
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
  rig.world.Step();
  // Capturing starts after the setup, so the one expected error belongs to the refused preview.
  Log::Capture log;
  mover->GetComponent<Rigidbody>()->SetPosition({0, 0, 0});
  rig.world.Step();
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PhysicCalculation"));
  EXPECT_TRUE(Physics::autoSimulation);
  EXPECT_FALSE(crate.body->IsSimulate());
  // With 5 balls on 20 points a completed preview would have shown all five, so zero means that it
  // was turned away before placing any.
  EXPECT_EQ(Shown(d), 0);
}

TEST(Trajectory, OptimisedCallerSkipsSmallAimMoves) {
  TrajectoryRig rig(5, 20, 1);
  TrajectoryDisplay* d = rig.MakeDisplay();
  auto* caller = d->gameObject->AddComponent<TrajectoryCallOptimazed>();
  caller->_attachedTrajectory = d;
  caller->EnableTrajectory();
  // Rows run in order on one caller, so each depends on the aim computed before it: the last is
  // 0.45 - 0.2 = 0.25 away, beyond the tolerance.
  struct Step {
    Vector3 aim;
    int updates;  // computed so far
  };
  const Step steps[] = {
      {{0.05f, 0, 0}, 0},  // within the 0.1 tolerance of the reset aim (zero)
      {{0.2f, 0, 0}, 1},
      {{0.25f, 0, 0}, 1},  // 0.05 from the last computed aim
      {{0.45f, 0, 0}, 2},
  };
  for (const Step& s : steps) {
    caller->UpdateTrajectory(s.aim);
    EXPECT_EQ(d->updates(), s.updates) << s.aim.x;
  }
  caller->EnableTrajectory();  // forgets the aim
  // This aim equals the last computed one and would be skipped, but after the reset it is measured
  // from zero, so a third update follows.
  caller->UpdateTrajectory({0.45f, 0, 0});
  EXPECT_EQ(d->updates(), 3);
}

// The object has no Rigidbody. Reading gives zero, writing has no body to reach, and each access
// leaves a warning that names it.
TEST(Trajectory, WrapperWithoutBodyLogsAndReadsZero) {
  TestWorld world;
  Log::Capture log;
  auto* w = GameObject::Create("Ghost")->AddComponent<RigidbodyPhysicBodyWrapper>();
  EXPECT_EQ(w->velocity(), Vector3::zero);
  w->SetAngularVelocity({1, 1, 1});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "velocity get"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "angular velocity set"));
}

}  // namespace
}  // namespace aegis::testing
