// The shield's movement laws and the other movers.
#include <gtest/gtest.h>

#include <vector>

#include "control/DragMovement.h"
#include "control/FingerTreakingMovement.h"
#include "control/MoveToPoint.h"
#include "control/PlayerMovement.h"
#include "control/PositionBound.h"
#include "control/SysUtils.h"
#include "game/Params.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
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

TEST(Control, ScreenScaleIsLinearAndKeepsZero) {
  TestWorld world;
  Input::SetScreenSize(540, 960);
  struct Row {
    float v;
    float width;   // scaled by 540 / 1080
    float height;  // scaled by 960 / 1920
  };
  for (const Row& row : {Row{10.f, 5.f, 5.f}, Row{-4.f, -2.f, -2.f}, Row{0.f, 0.f, 0.f}}) {
    EXPECT_FLOAT_EQ(SysUtils::GetFloatValueProportionatelyTargetScreenWidth(row.v), row.width);
    EXPECT_FLOAT_EQ(SysUtils::GetFloatValueProportionatelyTargetScreenHeight(row.v), row.height);
  }
}

TEST(Control, DragWithoutADeadZoneFollowsEveryPixel) {
  ShieldRig rig(MOVEMENT_TYPE::DRAG);
  rig.pm->clickBufferZone = 0.f;  // scaled before the first frame: must stay a number
  rig.Hold({100.f, 100.f});
  rig.Hold({100.f, 100.f});
  rig.Hold({101.f, 100.f});
  EXPECT_EQ(rig.rb->velocity(), (Vector3{15.f, 0.f, 0.f}));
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

TEST(Control, APressAtTheScreenCornerIsADrag) {
  ShieldRig rig(MOVEMENT_TYPE::DRAG_DISTANCE);
  rig.Hold({0.f, 0.f});  // drag start at pixel (0, 0)
  rig.Hold({1.f, 1.f});
  EXPECT_NEAR(rig.rb->velocity().magnitude(), 12.f, 1e-3f);
  EXPECT_EQ(rig.pm->prevInitClickPosition, Vector3::zero);
  EXPECT_EQ(rig.pm->prevPlayerPosition, Vector3::zero);
}

// At 60 frames and 50 steps a second, a release in a frame without a physics step still ends
// the drag: the next press starts a new one from there, never driving at the old target.
TEST(Control, AReleaseInAFrameWithoutAStepEndsTheDrag) {
  for (int offset = 0; offset < 6; ++offset) {  // every phase of the frames against the steps
    ShieldRig rig(MOVEMENT_TYPE::DRAG_DISTANCE);
    rig.world.frameTime = 1.f / 60.f;
    rig.world.Step(offset);
    rig.world.SetPointer({100.f, 100.f}, true);
    rig.world.Step(3);
    rig.world.SetPointer({104.f, 100.f}, true);  // target 4 units right
    rig.world.Step(30);
    rig.world.SetPointer({104.f, 100.f}, false);
    rig.world.Step();
    rig.world.SetPointer({300.f, 300.f}, true);  // a new press one frame later
    rig.world.Step(3);
    EXPECT_EQ(rig.pm->prevInitClickPosition, (Vector3{300.f, 300.f, 0.f})) << "offset " << offset;
    EXPECT_EQ(rig.rb->velocity(), Vector3::zero) << "offset " << offset;
  }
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

// A drag mover on a kinematic body, optionally with a bound; every announced move is recorded.
struct DragRig {
  TestWorld world;
  Rigidbody* rb;
  DragMovement* drag;
  PositionBound* bound = nullptr;
  std::vector<Vector3> moves;
  Event<Vector3>::Token token = 0;

  // Multipliers 10 and 20 on a 1080 x 1920 screen: 108 px sideways is 1 unit, 54 px up is 1 unit
  // (both axes are divided by the width).
  explicit DragRig(bool withBound, bool listen, Vector3 start = {}) {
    world.frameTime = 0.02f;  // one physics step per frame
    Input::SetScreenSize(1080, 1920);
    GameObject* go = GameObject::Create("Shield");
    go->transform->SetPosition(start);
    go->SetActive(false);
    rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
    drag = go->AddComponent<DragMovement>();
    drag->_xSpeedMultiply = 10.f;
    drag->_ySpeedMultiply = 20.f;
    if (withBound) {
      bound = go->AddComponent<PositionBound>();
      bound->_center = {0.f, 0.f, 0.f};
      bound->_size = {4.f, 2.f, 6.f};  // x in [-2, 2], y in [-1, 1], z in [-3, 3]
    }
    go->SetActive(true);
    if (listen) token = drag->EndMove().Add([this](Vector3 p) { moves.push_back(p); });
  }
  ~DragRig() {
    if (token) drag->EndMove().Remove(token);
  }
  void Pointer(Vector2 p, bool held) {
    world.SetPointer(p, held);
    world.Step();
  }
};

TEST(Control, DragMovesByPointerTravelOverTheScreenWidth) {
  DragRig rig(false, true);
  rig.Pointer({100.f, 100.f}, true);  // press: the drag starts where the pointer is
  EXPECT_TRUE(rig.drag->GetIsMoving());
  EXPECT_EQ(rig.rb->position(), Vector3::zero);
  rig.Pointer({208.f, 154.f}, true);
  EXPECT_NEAR(Vector3::Distance(rig.moves.back(), {1.f, 0.f, 1.f}), 0.f, 1e-4f);
  rig.Pointer({208.f, 154.f}, true);  // travel counts from the previous step, not the press
  rig.Pointer({316.f, 100.f}, true);
  EXPECT_NEAR(Vector3::Distance(rig.moves.back(), {2.f, 0.f, 0.f}), 0.f, 1e-4f);
  rig.world.Step();
  EXPECT_NEAR(Vector3::Distance(rig.rb->position(), {2.f, 0.f, 0.f}), 0.f, 1e-4f);

  rig.Pointer({1000.f, 1000.f}, false);  // the release frame does not move
  EXPECT_FALSE(rig.drag->GetIsMoving());
  EXPECT_NEAR(Vector3::Distance(rig.moves.back(), {2.f, 0.f, 0.f}), 0.f, 1e-4f);
  rig.Pointer({100.f, 100.f}, false);  // hovering without a press does not move either
  rig.world.Step();
  EXPECT_NEAR(Vector3::Distance(rig.rb->position(), {2.f, 0.f, 0.f}), 0.f, 1e-4f);
}

TEST(Control, DragWithoutAListenerStaysPut) {
  DragRig rig(false, false);
  rig.Pointer({100.f, 100.f}, true);
  rig.Pointer({500.f, 500.f}, true);
  rig.world.Step();
  EXPECT_EQ(rig.rb->position(), Vector3::zero);
}

TEST(Control, PositionBoundClampsEveryAnnouncedMoveIntoItsBox) {
  struct Row {
    Vector3 start;
    Vector2 travel;  // pixels, from the press point
    Vector3 expected;
  };
  const Row rows[] = {
      {{0.f, 0.f, 0.f}, {108.f, 54.f}, {1.f, 0.f, 1.f}},       // inside: untouched
      {{0.f, 0.f, 0.f}, {540.f, 0.f}, {2.f, 0.f, 0.f}},        // 5 units right: held at x = 2
      {{1.f, 0.f, 0.f}, {-432.f, -270.f}, {-2.f, 0.f, -3.f}},  // past both low faces
      {{0.f, 5.f, 0.f}, {0.f, 0.f}, {0.f, 1.f, 0.f}},          // started above: pulled into y
  };
  for (const Row& row : rows) {
    DragRig rig(true, false, row.start);
    rig.Pointer({500.f, 500.f}, true);
    rig.Pointer(Vector2{500.f, 500.f} + row.travel, true);
    rig.world.Step(2);
    EXPECT_NEAR(Vector3::Distance(rig.rb->position(), row.expected), 0.f, 1e-4f)
        << row.travel.x << ", " << row.travel.y << " -> " << rig.rb->position();
  }
}

TEST(Control, DisabledPositionBoundStopsClamping) {
  DragRig rig(true, true);  // the recorder keeps the drag going once the bound is off
  rig.bound->SetEnabled(false);
  rig.Pointer({500.f, 500.f}, true);
  rig.Pointer({1040.f, 500.f}, true);  // 5 units right
  rig.world.Step();
  EXPECT_NEAR(rig.rb->position().x, 5.f, 1e-4f);
  rig.bound->SetEnabled(true);
  rig.Pointer({1040.f, 500.f}, true);
  EXPECT_NEAR(rig.rb->position().x, 2.f, 1e-4f);
}

// An orthographic camera 20 units up looking straight down: screen right is +x, screen up is
// +z, and the 960-pixel-high screen spans 10 units of z (orthographic size 5).
struct FingerRig {
  TestWorld world;
  Log::Capture log;
  Rigidbody* rb;
  FingerTreakingMovement* finger;

  explicit FingerRig(float groundY) {
    world.frameTime = 0.02f;
    Input::SetScreenSize(540, 960);
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform->SetPosition({0.f, 20.f, 0.f});
    cam->transform->SetRotation(Quaternion::Euler(90.f, 0.f, 0.f));
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 5.f;
    GameObject* go = GameObject::Create("Finger");
    go->SetActive(false);
    rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    finger = go->AddComponent<FingerTreakingMovement>();
    finger->_groundYPos = groundY;
    go->SetActive(true);
  }
};

TEST(Control, FingerTrackingPutsTheBodyUnderThePointerOnTheGround) {
  FingerRig rig(1.5f);
  EXPECT_TRUE(rig.rb->isKinematic());
  struct Row {
    Vector2 pointer;
    Vector3 expected;
  };
  const Row rows[] = {
      {{270.f, 480.f}, {0.f, 1.5f, 0.f}},       // screen centre
      {{540.f, 960.f}, {2.8125f, 1.5f, 5.f}},   // top-right corner: 5 × 540 / 960 sideways
      {{0.f, 240.f}, {-2.8125f, 1.5f, -2.5f}},  // left edge, a quarter up
  };
  for (const Row& row : rows) {
    rig.world.SetPointer(row.pointer, true);
    rig.world.Step(2);  // ordered in one step, travelled in the next
    EXPECT_TRUE(rig.finger->GetIsMoving());
    EXPECT_NEAR(Vector3::Distance(rig.rb->position(), row.expected), 0.f, 1e-3f)
        << rig.rb->position();
  }
  rig.world.SetPointer({270.f, 480.f}, false);  // released: it stays where it was
  rig.world.Step(2);
  EXPECT_FALSE(rig.finger->GetIsMoving());
  EXPECT_NEAR(Vector3::Distance(rig.rb->position(), rows[2].expected), 0.f, 1e-3f);

  rig.finger->SetEnabled(false);
  EXPECT_FALSE(rig.rb->isKinematic());
  rig.finger->SetEnabled(true);
  EXPECT_TRUE(rig.rb->isKinematic());
}

TEST(Control, FingerTrackingIgnoresAGroundTheRayCannotReach) {
  FingerRig rig(30.f);  // above the camera, which looks down
  rig.world.SetPointer({270.f, 480.f}, true);
  rig.world.Step(2);
  EXPECT_TRUE(rig.finger->GetIsMoving());
  EXPECT_EQ(rig.rb->position(), Vector3::zero);
}

}  // namespace
}  // namespace aegis
