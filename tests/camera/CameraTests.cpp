// The camera rig: state blends, stepping through states, following and pausing, the follow rig's
// axes, the death shake and the constant-width lens.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "camera/CameraConstantWidth.h"
#include "camera/CameraManager.h"
#include "camera/FollowTarget.h"
#include "camera/LockCameraY.h"
#include "camera/PlayerDeathCameraShake.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// Drives the camera components in a stepped test world and checks where the rig, the lens or the
// noise gain stand after a known number of frames. MakeState fills in one follow state; Rig puts
// the components on one object, gives them a target and owns the states that its switcher refers
// to. A test sets fields or calls methods, steps the world, then reads the results, and where it
// reads without a step the call itself must have done the work. The follow rig, shake and lens
// tests build smaller scenes of their own.
std::unique_ptr<FollowCameraState> MakeState(float smooth, Vector3 offset, float fov = 70.f,
                                             float time = 1.f) {
  auto s = std::make_unique<FollowCameraState>();
  s->smoothSpeed = smooth;
  s->offset = offset;
  s->fov = fov;
  s->transitionTime = time;
  return s;
}

// A controller with no catalogue and no screen: it starts its run at once (logging the gaps).
GameLogic* StartedGame() {
  // Captures messages only until the return; whatever the game logs in later frames goes to the
  // caller's capture or to the normal log.
  Log::Capture quiet;
  GameObject* go = GameObject::Create("Game");
  // The callers build their test world first, so the object is created inside it.
  return go->AddComponent<GameLogic>();
}

// The rig of the level scene in small: manager and parts on one object, the camera below it.
struct Rig {
  // Members are built in this order, so the world exists before root and target create their
  // objects. On the way out the states are freed before the world.
  testing::TestWorld world;
  // The vector holds pointers, so when it grows the states themselves stay put, and the addresses
  // given to the switcher and returned by Add remain valid.
  std::vector<std::unique_ptr<FollowCameraState>> states;
  GameObject* root = GameObject::Create("Rig");
  Camera* camera = nullptr;
  CameraStateSwitcher* switcher = nullptr;
  CameraMover* mover = nullptr;
  CameraManager* manager = nullptr;
  GameObject* target = GameObject::Create("Target");

  explicit Rig(CameraMode mode = CameraMode::Transform) {
    world.frameTime = 1.f / 64.f;  // binary frame times land the blend on exact quarters
    GameObject* cam = GameObject::Create("Main Camera", root->transform);
    camera = cam->AddComponent<Camera>();
    root->AddComponent<CameraHolder>()->_mainCamera = camera;
    switcher = root->AddComponent<CameraStateSwitcher>();
    mover = root->AddComponent<CameraMover>();
    root->AddComponent<CameraRotator>();
    manager = root->AddComponent<CameraManager>();
    // The mode has to be set before SetTarget, because it decides whether the target is kept as a
    // transform or as a body.
    manager->_mode = mode;
    manager->SetTarget(target->transform);
  }
  FollowCameraState* Add(std::unique_ptr<FollowCameraState> s) {
    states.push_back(std::move(s));
    // The address is read back from the vector because s is empty once push_back has taken it.
    switcher->_states.emplace_back(states.back().get());
    return states.back().get();
  }
  // Reads the root, which is the object that moves; the camera is its child and is carried along.
  Vector3 Position() const { return root->transform->position(); }
};

TEST(Camera, StateChangeBlendsSmoothingAndOffsetAlongSmoothstep) {
  Rig rig;
  FollowCameraState* a = rig.Add(MakeState(0.5f, {0.f, 4.f, 0.f}, 60.f));
  FollowCameraState* b = rig.Add(MakeState(0.1f, {0.f, 0.f, 8.f}, 40.f));
  // The first frame selects the first state by itself; no Set call is needed.
  rig.world.Step();
  EXPECT_EQ(rig.switcher->State(), a);
  // The first state blends in from standing still with no offset.
  EXPECT_LT(rig.switcher->SmoothSpeed(), 0.01f);
  // 1.5 s outlasts the 1 s transition, so the values below are the state's own and no longer a
  // blend.
  rig.world.StepSeconds(1.5f);
  EXPECT_FLOAT_EQ(rig.switcher->SmoothSpeed(), 0.5f);
  EXPECT_EQ(rig.switcher->SmoothedOffset(), (Vector3{0.f, 4.f, 0.f}));
  EXPECT_NEAR(rig.camera->fieldOfView, 60.f, 1e-3f);

  rig.switcher->SetNextState();
  EXPECT_EQ(rig.switcher->State(), b);
  const struct {
    int frames;   // of 1/64 s since the change
    // Smoothstep is 3t² - 2t³. 16 frames of 1/64 s give t = 0.25 and 0.1875 - 0.03125 = 0.15625;
    // 32 give t = 0.5 and 0.5. The last row reaches 72 frames, past the end, where the share must
    // stay at 1.
    float share;  // of the way from a to b
  } cases[] = {{16, 0.15625f}, {16, 0.5f}, {40, 1.f}};
  for (const auto& c : cases) {
    rig.world.Step(c.frames);
    // The share scales the gap between the two states. At 0.5 the smoothing is 0.5 - 0.4 * 0.5 =
    // 0.3, with an offset of 2 in y and 4 in z.
    EXPECT_NEAR(rig.switcher->SmoothSpeed(), 0.5f - 0.4f * c.share, 1e-5f) << c.share;
    const Vector3 o = rig.switcher->SmoothedOffset();
    EXPECT_NEAR(o.y, 4.f - 4.f * c.share, 1e-5f) << c.share;
    EXPECT_NEAR(o.z, 8.f * c.share, 1e-5f) << c.share;
  }
  EXPECT_NEAR(rig.camera->fieldOfView, 40.f, 1e-3f);
}

TEST(Camera, SwitchingMidTransitionTakesOverFromWhereTheBlendStands) {
  Rig rig;
  // This transition of 0.01 s is shorter than one 1/64 s frame, so the four steps below leave the
  // first state settled before the blend to 10 starts.
  rig.Add(MakeState(0.f, {0.f, 0.f, 0.f}, 60.f, 0.01f));
  rig.Add(MakeState(0.f, {0.f, 0.f, 10.f}, 60.f));
  rig.Add(MakeState(0.f, {0.f, 0.f, 0.f}, 60.f));
  rig.world.Step(4);
  rig.switcher->SetNextState();
  rig.world.Step(32);  // halfway to 10
  const float z = rig.switcher->SmoothedOffset().z;
  EXPECT_NEAR(z, 5.f, 1e-4f);
  rig.switcher->SetNextState();
  rig.world.Step();
  // Continues from 5 down to 0: the earlier transition no longer writes.
  EXPECT_LT(rig.switcher->SmoothedOffset().z, z);
  // One frame is t = 1/64, a smoothstep share of about 0.0007, so z drops from 5 to roughly 4.996.
  // A blend that started from the full 10 would fail the check above, and one that started from 0
  // would fail this one.
  EXPECT_GT(rig.switcher->SmoothedOffset().z, 4.9f);
  rig.world.StepSeconds(1.2f);
  EXPECT_EQ(rig.switcher->SmoothedOffset().z, 0.f);
}

TEST(Camera, StepsThroughStatesWrappingAround) {
  Rig rig;
  FollowCameraState* s[3];
  // All three states hold the same values, so only their addresses tell them apart.
  for (auto& p : s) p = rig.Add(MakeState(0.125f, {}));
  // Before the first frame there is no current state.
  rig.switcher->SetPreviousState();
  // With no current state, stepping back gives the last one, just as it does from the first. The
  // world is never stepped here, so each switch has to take effect within the call.
  EXPECT_EQ(rig.switcher->State(), s[2]);
  rig.switcher->SetNextState();
  EXPECT_EQ(rig.switcher->State(), s[0]);
  rig.switcher->SetPreviousState();
  EXPECT_EQ(rig.switcher->State(), s[2]);
  rig.switcher->SetPreviousState();
  // The one backward step in the middle of the list, from index 2 to 1, with no wrap.
  EXPECT_EQ(rig.switcher->State(), s[1]);
  rig.switcher->SetFirstState();
  EXPECT_EQ(rig.switcher->State(), s[0]);
}

TEST(Camera, FollowStateCoversItsShareOfTheWayEveryUpdate) {
  for (CameraMode mode : {CameraMode::Transform, CameraMode::Rigidbody}) {
    Rig rig(mode);
    // The short transition is over within the first few frames, so nearly all of the 5 s is spent
    // following with the full offset.
    rig.Add(MakeState(0.125f, {0.f, 2.f, -4.f}, 70.f, 0.05f));
    // Each axis is a factor on the goal, not an on/off switch: z is (20 - 4) * 0.5 = 8, y is (0 +
    // 2) * 1 = 2 and x is 8 * 1.
    rig.mover->_availableDirections = {1.f, 1.f, 0.5f};
    rig.target->transform->SetPosition({8.f, 0.f, 20.f});
    // The rig closes in on its goal bit by bit, so the test waits for it to settle and checks the
    // resting place rather than the path.
    rig.world.StepSeconds(5.f);
    // z follows half of (target + offset); x and y all of it.
    const Vector3 p = rig.Position();
    EXPECT_NEAR(p.x, 8.f, 0.01f) << static_cast<int>(mode);
    EXPECT_NEAR(p.y, 2.f, 0.01f);
    EXPECT_NEAR(p.z, 8.f, 0.01f);
  }
}

TEST(Camera, APausedGameHoldsTheRigInBothModes) {
  for (CameraMode mode : {CameraMode::Transform, CameraMode::Rigidbody}) {
    Rig rig(mode);
    GameLogic* game = StartedGame();
    rig.Add(MakeState(0.125f, {}, 70.f, 0.05f));
    rig.world.Step(10);
    // The target jumps and the pause is set before another frame runs, so a rig that ignored the
    // pause would have up to 50 units to travel.
    rig.target->transform->SetPosition({0.f, 0.f, 50.f});
    game->IsPaused = true;
    rig.world.Step(2);  // glides already under way finish
    const Vector3 held = rig.Position();
    rig.world.Step(60);
    // Compared exactly: over 60 paused frames even a tiny drift counts as movement.
    EXPECT_EQ(rig.Position(), held) << static_cast<int>(mode);
    game->IsPaused = false;
    rig.world.Step(10);
    // The pause must only hold the rig. The target is still far ahead, so 10 frames after the
    // release are enough to gain more than one unit.
    EXPECT_GT(rig.Position().z, held.z + 1.f);
  }
}

TEST(Camera, TheTargetIsABodyOnlyInRigidbodyMode) {
  const struct {
    CameraMode mode;
    bool withBody;
    bool expectBody;
  } cases[] = {
      {CameraMode::Transform, true, false},   // a transform stays a transform, body or not
      {CameraMode::Rigidbody, true, true},    // its body is taken
      {CameraMode::Rigidbody, false, false},  // nothing to take
  };
  for (const auto& c : cases) {
    Rig rig(c.mode);
    GameObject* go = GameObject::Create("Thing");
    go->transform->SetPosition({1.f, 2.f, 3.f});
    if (c.withBody) go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // Replaces the target that Rig's constructor set. That one has no body, so in the second case
    // a stored transform has to give way to the body.
    rig.manager->SetTarget(go->transform);
    EXPECT_EQ(static_cast<bool>(rig.manager->_targetRigidbody), c.expectBody);
    // Exactly one of the two references may be set; the rig would otherwise have two sources for
    // one position.
    EXPECT_EQ(static_cast<bool>(rig.manager->_targetTransform), !c.expectBody);
    EXPECT_EQ(rig.manager->GetTargetPosition(), (Vector3{1.f, 2.f, 3.f}));
    // The object is gone as soon as this returns, while the manager still refers to it. The
    // position then falls back to zero instead of being read from the dead object.
    Object::DestroyImmediate(go);
    EXPECT_EQ(rig.manager->GetTargetPosition(), Vector3::zero);
  }
}

TEST(Camera, AnAnimationFreezesTheStatesUntilItEnds) {
  Log::Capture quiet;  // the animator has no controller to play
  Rig rig;
  rig.Add(MakeState(0.5f, {}, 70.f, 0.05f));
  auto* animator = rig.root->AddComponent<CameraAnimator>();
  animator->_animator = rig.root->AddComponent<Animator>();
  rig.manager->_animator = animator;
  // Lets the short transition finish while the target is still at the origin. With no offset the
  // rig stays at zero, the value the frozen rig is compared with below.
  rig.world.Step(5);
  int ended = 0;
  animator->Play(
      "Intro", [&] { ++ended; }, false);
  // Moved only after Play, so any movement in the next 30 frames could come only from states that
  // are still running.
  rig.target->transform->SetPosition({0.f, 0.f, 30.f});
  rig.world.Step(30);
  EXPECT_EQ(rig.Position(), Vector3::zero);
  animator->EndAnimation();
  animator->EndAnimation();  // the end action runs once
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(animator->_animator->enabled());
  EXPECT_FALSE(rig.switcher->IsFreezed());
  rig.world.Step(30);
  // The same 30 frames that moved nothing during the animation now bring the rig most of the way
  // to 30.
  EXPECT_GT(rig.Position().z, 20.f);
}

TEST(Camera, MissingPartsAndBadStatesAreToldOnceAndMoveNothing) {
  // Declared first, so it outlives both worlds and also catches what they log while being torn
  // down.
  Log::Capture log;
  testing::TestWorld world;
  GameObject* root = GameObject::Create("Bare Rig");
  auto* manager = root->AddComponent<CameraManager>();
  world.Step(3);
  // Three frames but one message: the missing parts are reported once, not every frame. The count
  // is read before the second rig exists, so the broken state's error can't mix in.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bare Rig"));

  Rig rig;
  // NaN goes into the smoothing, the offset and the lens, and the zero transition time invites a
  // division by zero. One NaN that got through would spread into every later position.
  auto bad = MakeState(NAN, {NAN, 0.f, 0.f}, NAN, 0.f);
  // The name must appear in the error, so that whoever reads the log can find the state at fault.
  bad->SetName("Broken");
  rig.Add(std::move(bad));
  rig.world.Step(10);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
  EXPECT_TRUE(std::isfinite(rig.camera->fieldOfView));
  const Vector3 p = rig.Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  (void)manager;
}

// ---- the follow rig ----

TEST(FollowRig, FollowsTheAxesOfItsMoveTypeLessTheOffsets) {
  const struct {
    MoveType type;
    // A followed axis is target minus offset: x is 3 - (-1) = 4, y is 5 - (-1) = 6 and z is 10 - 0
    // = 10. Other axes keep the rig's own start value. The test doesn't set the offsets; they are
    // the component's defaults, and changing those changes the goals.
    Vector3 goal;  // target (3, 5, 10), offsets (-1, -1, 0), rig from (0, 2, 0)
  } cases[] = {
      {MoveType::OnlyZ, {0.f, 2.f, 10.f}}, {MoveType::ZX, {4.f, 2.f, 10.f}},
      {MoveType::ZY, {0.f, 6.f, 10.f}},    {MoveType::ZXY, {4.f, 6.f, 10.f}},
      {MoveType::XY, {4.f, 6.f, 0.f}},     {MoveType::OnlyX, {4.f, 2.f, 0.f}},
      {MoveType::OnlyY, {0.f, 6.f, 0.f}},
  };
  for (const auto& c : cases) {
    testing::TestWorld world;
    GameObject* root = GameObject::Create("Rig");
    root->transform->SetPosition({0.f, 2.f, 0.f});
    auto* follow = root->AddComponent<FollowTarget>();
    follow->MoveType = c.type;
    follow->target = GameObject::Create("Player")->transform;
    follow->target->SetPosition({3.f, 5.f, 10.f});
    // The target is already set, but no game has started yet, so the rig must hold its place.
    world.Step(5);
    EXPECT_EQ(root->transform->position(), (Vector3{0.f, 2.f, 0.f})) << "before the start";
    StartedGame();
    // Three frames are enough to be within 1e-4 of the goal, so this rig doesn't trail behind as
    // the state-driven one does.
    world.Step(3);
    const Vector3 p = root->transform->position();
    EXPECT_NEAR(Vector3::Distance(p, c.goal), 0.f, 1e-4f) << static_cast<int>(c.type) << " " << p;
  }
}

TEST(FollowRig, ClearParametersRestoresPoseAndLens) {
  testing::TestWorld world;
  GameObject* root = GameObject::Create("Rig");
  GameObject* pivot = GameObject::Create("Pivot", root->transform);
  GameObject* cam = GameObject::Create("Camera", pivot->transform);
  cam->transform->SetLocalPosition({0.f, 9.f, -1.f});
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 75.f;
  auto* follow = root->AddComponent<FollowTarget>();
  follow->inCamera = camera;
  // Records the pose and the lens as they are at this moment. It has to run after the camera is
  // assigned and before anything is changed, or ClearParameters would bring back the wrong values.
  follow->SetParametersATStart();
  root->transform->SetPosition({5.f, 0.f, 5.f});
  pivot->transform->SetLocalEulerAngles({0.f, 40.f, 0.f});
  cam->transform->SetLocalPosition({1.f, 1.f, 1.f});
  camera->fieldOfView = 30.f;
  follow->ClearParameters();
  EXPECT_EQ(root->transform->position(), Vector3::zero);
  // Rotations are compared by the angle between them, since a restored quaternion may differ
  // slightly in its components.
  EXPECT_LT(Quaternion::Angle(pivot->transform->localRotation(), Quaternion::identity), 0.01f);
  // The camera's offset and its 75 degree lens were chosen by the test before the snapshot, so
  // getting them back shows that they were recorded.
  EXPECT_EQ(cam->transform->localPosition(), (Vector3{0.f, 9.f, -1.f}));
  EXPECT_EQ(camera->fieldOfView, 75.f);
}

// ---- the death shake ----

struct ShakeRig {
  testing::TestWorld world;
  GradientNoise* noise = nullptr;
  PlayerDeathCameraShake* shake = nullptr;
  ShakeRig() {
    GameObject* go = GameObject::Create("Shake Cam");
    auto* vcam = go->AddComponent<VirtualCamera>();
    auto n = std::make_shared<GradientNoise>();
    n->amplitudeGain = 0.f;
    // A plain pointer for reading the gain; the shared pointer stored in the virtual camera keeps
    // the noise alive after this constructor returns.
    noise = n.get();
    vcam->noise = n;
    shake = go->AddComponent<PlayerDeathCameraShake>();
    // The gain climbs from 0 to 1 in half a second, so its value tells how far the shake has run:
    // 0.25 s gives 0.5.
    shake->_ampliduteByRealTime = Curve::Linear(0.f, 0.f, 0.5f, 1.f);
  }
};

TEST(DeathShake, RunsItsCurveInRealTimeThenLeavesNoNoise) {
  ShakeRig rig;
  Time::timeScale = 0.f;  // a paused game still shakes
  rig.shake->StartShake();
  int shaking = 0;
  for (int i = 0; i < 60; ++i) {
    rig.world.Step();
    if (rig.noise->amplitudeGain > 0.f) ++shaking;
  }
  // Half a second is 30 frames at 60 a second. The tolerance covers a first frame that still reads
  // 0 from the curve and the frame on which the shake ends.
  EXPECT_NEAR(shaking, 30, 2);  // about half a second of frames
  // The curve ends at its highest value, 1, so this 0 must come from the end of the shake, not
  // from the curve.
  EXPECT_EQ(rig.noise->amplitudeGain, 0.f);
  EXPECT_FALSE(rig.shake->IsShaking());
}

TEST(DeathShake, ARestartBeginsTheCurveAgainAndAStopClearsTheGain) {
  ShakeRig rig;
  rig.shake->StartShake();
  rig.world.Step(15);
  const float midway = rig.noise->amplitudeGain;
  // 15 frames are about 0.25 s, which puts the gain near 0.5.
  EXPECT_GT(midway, 0.2f);
  rig.shake->StartShake();
  rig.world.Step(2);
  // Two frames into a new run the curve gives about 0.07. A run that merely carried on would be at
  // 17 frames, near 0.57.
  EXPECT_LT(rig.noise->amplitudeGain, 0.1f);  // back near the curve's start
  rig.world.Step(10);
  rig.shake->StopShake();
  // No step comes between the stop and this check, so StopShake has to clear the gain itself.
  EXPECT_EQ(rig.noise->amplitudeGain, 0.f);
  // Long enough for a run left over from either start to write the gain again.
  rig.world.Step(30);
  EXPECT_EQ(rig.noise->amplitudeGain, 0.f);
}

TEST(DeathShake, TheLevelsEndStopsIt) {
  ShakeRig rig;
  GameLogic* game = StartedGame();
  rig.world.Step();
  rig.shake->StartShake();
  rig.world.Step(10);
  // Without a shake in progress the zero after the win would prove nothing.
  ASSERT_GT(rig.noise->amplitudeGain, 0.f);
  // The shake has to end inside this call, since no frame runs before the checks.
  game->LevelWin();
  EXPECT_FALSE(rig.shake->IsShaking());
  EXPECT_EQ(rig.noise->amplitudeGain, 0.f);
}

TEST(DeathShake, ACurveWithoutKeysIsToldAndShakesNothing) {
  Log::Capture log;
  ShakeRig rig;
  rig.shake->_ampliduteByRealTime = Curve{};
  rig.shake->StartShake();
  // The second start must not report the empty curve again; the count below allows one error for
  // both.
  rig.shake->StartShake();
  rig.world.Step(5);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(rig.noise->amplitudeGain, 0.f);
}

TEST(VirtualCameraHelpers, LockCameraYPinsTheHeightAfterTheBody) {
  testing::TestWorld world;
  GameObject* target = GameObject::Create("Target");
  target->transform->SetPosition({2.f, 0.f, 0.f});
  GameObject* go = GameObject::Create("VCam");
  auto* vcam = go->AddComponent<VirtualCamera>();
  auto body = std::make_shared<FollowBody>();
  body->followOffset = {0.f, 3.f, -5.f};
  vcam->body = body;
  vcam->follow = target->transform;
  go->AddComponent<LockCameraY>()->YPosition = 7.f;
  vcam->UpdateCameraState(-1.f);
  // The body gives target plus offset, (2, 3, -5); the lock then replaces the 3 with 7 and leaves
  // x and z alone. Run the other way round, the body would overwrite the height.
  EXPECT_EQ(vcam->State().position, (Vector3{2.f, 7.f, -5.f}));
}

// ---- constant width ----

TEST(ConstantWidth, KeepsTheDesignedWidthOnEveryScreenShape) {
  const struct {
    int w, h;
    float fov;  // vertical, for a designed 60 degrees on 1080 x 1920
  } cases[] = {
      {1080, 1920, 60.f},      // the designed shape: unchanged
      {1080, 2340, 70.2639f},  // a taller phone sees more ground, the same width
      {1440, 3200, 71.6351f},
      {1920, 1080, 20.7050f},  // a landscape window
  };
  for (const auto& c : cases) {
    testing::TestWorld world;
    Input::SetScreenSize(c.w, c.h);
    GameObject* go = GameObject::Create("Camera");
    Camera* cam = go->AddComponent<Camera>();
    // Set before the component is added, because the lens it finds on the camera is taken as the
    // designed one.
    cam->fieldOfView = 60.f;
    go->AddComponent<CameraConstantWidth>();
    world.Step();
    EXPECT_NEAR(cam->fieldOfView, c.fov, 1e-3f) << c.w << "x" << c.h;
    // Half the visible width at distance 1 is the tangent of half the vertical angle times the
    // aspect. It must be about 0.3248 on every screen.
    const float halfWidth = std::tan(cam->fieldOfView * Mathf::Deg2Rad / 2.f) * cam->aspect();
    EXPECT_NEAR(halfWidth, std::tan(30.f * Mathf::Deg2Rad) * 1080.f / 1920.f, 1e-4f);
  }
}

TEST(ConstantWidth, KeepsHeightOrSizeAndTakesANewDesignedLens) {
  testing::TestWorld world;
  Input::SetScreenSize(1080, 2340);
  GameObject* go = GameObject::Create("Camera");
  Camera* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5.f;
  auto* width = go->AddComponent<CameraConstantWidth>();
  world.Step();
  // An orthographic size scales directly with the aspect ratio: 5 * 0.5625 / 0.46154 = 6.09375.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 6.09375f);
  width->WidthOrHeight = 1.f;
  world.Step();
  // At 1 the height is kept instead of the width. Getting exactly 5 back shows that the designed
  // size is stored apart from the camera's, which held 6.09375 until now.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5.f);

  cam->orthographic = false;
  width->WidthOrHeight = 0.f;
  width->SetFieldOfView(60.f);
  // No step is needed: the new designed lens is fitted to the current screen within the call.
  EXPECT_NEAR(cam->fieldOfView, 70.2639f, 1e-3f);
  Input::SetScreenSize(1080, 0);  // a window with no area keeps the lens
  world.Step();
  // With a height of 0 the aspect ratio can't be worked out, and an infinite or NaN lens would
  // stay with the camera even after the window gets its area back.
  EXPECT_TRUE(std::isfinite(cam->fieldOfView));
}

}  // namespace
}  // namespace aegis
