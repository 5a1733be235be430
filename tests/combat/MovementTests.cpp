// The shield's movement laws and the other movers.
#include <gtest/gtest.h>

#include "control/MoveToPoint.h"
#include "control/PlayerMovement.h"
#include "control/SysUtils.h"
#include "game/Params.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

using testing::TestWorld;

// Without a camera the pointer's world point is (x, 0, y) in pixels, so one pixel of travel is
// one world unit.
struct ShieldRig {
  TestWorld world;
  PlayerMovement* pm;
  Rigidbody* rb;
  Params* params;

  explicit ShieldRig(MOVEMENT_TYPE type, int screenWidth = 1080) {
    world.frameTime = 0.02f;  // one physics step per frame
    Input::SetScreenSize(screenWidth, screenWidth * 16 / 9);
    params = GameObject::Create("Params")->AddComponent<Params>();
    GameObject* go = GameObject::Create("Shield");
    go->SetActive(false);
    rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    pm = go->AddComponent<PlayerMovement>();
    pm->rb = rb;
    pm->movementType = type;
    go->SetActive(true);
  }
  void Hold(Vector2 p) {
    world.SetPointer(p, true);
    world.Step();
  }
};

TEST(Control, ScreenScaleFollowsTheWidth) {
  TestWorld world;
  Input::SetScreenSize(540, 960);
  EXPECT_FLOAT_EQ(SysUtils::GetFloatValueProportionatelyTargetScreenWidth(10.f), 5.f);
  ShieldRig rig(MOVEMENT_TYPE::DRAG, 2160);
  rig.world.Step();
  EXPECT_FLOAT_EQ(rig.pm->clickBufferZone, 9.f);
}

TEST(Control, DragDistanceTargetsTheStretchedFingerTravel) {
  for (bool bigger : {false, true}) {
    ShieldRig rig(MOVEMENT_TYPE::DRAG_DISTANCE);
    rig.params->isBiggerDragSetupEnabled = bigger;
    rig.Hold({100.f, 100.f});  // drag start: velocity untouched
    EXPECT_TRUE(rig.pm->isMoving);
    EXPECT_EQ(rig.rb->velocity(), Vector3::zero);
    rig.Hold({101.f, 101.f});
    const Vector3 target = bigger ? Vector3{1.7f, 0.f, 2.9f} : Vector3{1.f, 0.f, 2.37f};
    const Vector3 from = rig.pm->prevPlayerPosition;
    EXPECT_EQ(from, Vector3::zero);
    // The step after the first law step: velocity 12 towards the target.
    const Vector3 v = rig.rb->velocity();
    EXPECT_NEAR(v.magnitude(), 12.f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(v, target - rig.rb->position()), 0.f, 3.f);
  }
}

TEST(Control, DragDistanceStopsWithinTheArrivalTolerance) {
  struct Row {
    Vector3 offset;  // shield position minus target
    bool moves;
  };
  // |dx| + |dz| against 0.16
  for (const Row& row : {Row{{0.1f, 0.f, 0.05f}, false}, Row{{0.1f, 0.f, 0.1f}, true}}) {
    ShieldRig rig(MOVEMENT_TYPE::DRAG_DISTANCE);
    rig.Hold({100.f, 100.f});
    rig.rb->SetPosition(row.offset);  // target stays the drag start (origin)
    rig.Hold({100.f, 100.f});
    EXPECT_EQ(rig.rb->velocity().magnitude() > 1.f, row.moves);
  }
}

TEST(Control, DragNeedsMoreThanTheDeadZoneBetweenSteps) {
  ShieldRig rig(MOVEMENT_TYPE::DRAG);
  rig.Hold({100.f, 100.f});
  rig.Hold({103.f, 100.f});
  rig.Hold({106.f, 100.f});
  EXPECT_EQ(rig.rb->velocity(), Vector3::zero);  // 3 px per step inside 4.5
  rig.Hold({112.f, 94.f});
  EXPECT_EQ(rig.rb->velocity(), (Vector3{15.f, 0.f, -15.f}));
}

TEST(Control, ReleaseStopsInTheSameStepAndANewDragStartsFromTheShield) {
  ShieldRig rig(MOVEMENT_TYPE::DRAG_DISTANCE_PLUS);
  rig.Hold({100.f, 100.f});
  rig.Hold({110.f, 100.f});  // against the previous step's point (still zero here)
  rig.Hold({120.f, 100.f});
  EXPECT_NEAR(rig.rb->velocity().x, 15.f, 1e-4f);
  rig.world.SetPointer({120.f, 100.f}, false);
  rig.world.Step();
  EXPECT_EQ(rig.rb->velocity(), Vector3::zero);
  EXPECT_FALSE(rig.pm->isMoving);
  EXPECT_EQ(rig.pm->prevInitClickPosition, Vector3::zero);
  const Vector3 here = rig.rb->position();
  rig.Hold({300.f, 300.f});
  EXPECT_EQ(rig.pm->prevPlayerPosition, here);
  EXPECT_EQ(rig.pm->prevInitClickPosition, (Vector3{300.f, 300.f, 0.f}));
}

TEST(Control, MoveToPointFinishesShortOfItsPoint) {
  TestWorld world;
  GameObject* go = GameObject::Create("Mover");
  auto* m = go->AddComponent<MoveToPoint>();
  world.Step();
  m->StartMoveToPoint({10.f, 0.f, 0.f}, 5.f, true);
  world.StepUntil([&] { return m->isFinished; }, 1000);
  EXPECT_TRUE(m->isFinished);
  EXPECT_NEAR(go->transform->position().x, 10.f - 0.86f, 0.1f);
}

}  // namespace
}  // namespace aegis
