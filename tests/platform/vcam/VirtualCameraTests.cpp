// Virtual cameras: which one the brain shows, how it blends to the next, the extension hook
// inside the pipeline, framing on screen with damping and warps, and noise.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "platform/vcam/VirtualCameraExtension.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// Pins the height after the body stage, and notes the stages it hears about.
class LockY : public VirtualCameraExtension {
 public:
  // Sits above the height of 5 that the follow offset gives in the pipeline test, so a locked pose
  // and a free one can't be confused.
  float y = 10.f;
  std::vector<CameraStage> seen;
  void PostStage(VirtualCamera&, CameraStage stage, CameraPose& state, float) override {
    // Recorded before the stage check, so the list holds each hook call in order, including those
    // that change nothing.
    seen.push_back(stage);
    // Only the Body call writes the height. Aim runs after it and so works from the locked
    // position.
    if (stage == CameraStage::Body) state.position.y = y;
  }
};

// Adds a LockY to its object from its first hook.
class AddsLock : public VirtualCameraExtension {
 public:
  void PostStage(VirtualCamera& v, CameraStage, CameraPose&, float) override {
    // The hook runs several times a frame, so without this check each call would add another
    // LockY.
    if (!v.gameObject->GetComponent<LockY>()) v.gameObject->AddComponent<LockY>();
  }
};

// Builds a real camera with a brain on it. Tests add virtual cameras through Make, step the world,
// and read the outcome back from the real camera.
class VCamTest : public ::testing::Test {
 protected:
  VCamTest() {
    // Quarter-second frames keep blend progress easy to work out: one frame is half of a 0.5 s
    // blend.
    world.frameTime = 0.25f;
    GameObject* go = GameObject::Create("Main Camera");
    camera = go->AddComponent<Camera>();
    camera->SetAspect(0.5f);
    brain = go->AddComponent<CameraBrain>();
  }
  testing::TestWorld world;
  Camera* camera;
  CameraBrain* brain;

  // The position is set before the component is added and the priority after it, so both are in
  // place by the next Step. The game object carries the camera, and tests remove it by destroying
  // that object.
  VirtualCamera* Make(const char* name, int priority, Vector3 position = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(position);
    VirtualCamera* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    return v;
  }
  // Reads the real camera's transform, which is what the brain wrote, not the pose of a virtual
  // camera.
  Vector3 Shown() const { return camera->transform->position(); }
};

TEST_F(VCamTest, HighestPriorityWinsAndTheLastEnabledBreaksTies) {
  // With no blend time each switch is complete after a single step, so Shown can be compared
  // straight away.
  brain->defaultBlend.time = 0.f;
  VirtualCamera* a = Make("A", 10, {1, 0, 0});
  VirtualCamera* b = Make("B", 20, {2, 0, 0});
  world.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  EXPECT_EQ(Shown(), Vector3(2, 0, 0));

  b->SetEnabled(false);
  world.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);

  VirtualCamera* c = Make("C", 10, {3, 0, 0});  // ties with A, enabled later
  world.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), c);

  a->gameObject->SetActive(false);
  a->gameObject->SetActive(true);  // now A is the latest
  world.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);

  // A higher priority beats the order of enabling, and the change counts without enabling C again.
  c->priority = 11;
  world.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), c);
  EXPECT_EQ(Shown(), Vector3(3, 0, 0));
}

TEST_F(VCamTest, BlendsEndExactlyOnTheNewCamera) {
  struct Case {
    BlendStyle style;
    float time;
    float xAfterOneFrame;  // from A at x 0 towards B at x 10, quarter-second frames
    // Includes the frame already stepped for the first check: 0.5 s takes 2 frames and 1 s takes
    // 4, while a cut or a zero time takes 1.
    int framesToArrive;
  };
  // Linear over 1 s has covered 0.25 of the 10 units after one frame, so x is 2.5. EaseInOut over
  // 0.5 s is at its midpoint, so x is 5. Cut ignores its 0.5 s and lands on 10.
  for (const Case c :
       {Case{BlendStyle::EaseInOut, 0.5f, 5.f, 2}, Case{BlendStyle::Linear, 1.f, 2.5f, 4},
        Case{BlendStyle::Cut, 0.5f, 10.f, 1}, Case{BlendStyle::EaseInOut, 0.f, 10.f, 1}}) {
    brain->defaultBlend = {c.style, c.time};
    VirtualCamera* a = Make("A", 10, {0, 0, 0});
    a->lens.fieldOfView = 40.f;
    world.Step();
    VirtualCamera* b = Make("B", 20, {10, 0, 0});
    // B also differs from A in rotation and field of view, so the arrival checks cover the whole
    // pose and lens.
    b->transform->SetEulerAngles({0, 90, 0});
    b->lens.fieldOfView = 80.f;
    world.Step();
    EXPECT_NEAR(Shown().x, c.xAfterOneFrame, 1e-4f) << static_cast<int>(c.style);
    world.Step(c.framesToArrive - 1);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(Shown(), Vector3(10, 0, 0));
    EXPECT_EQ(camera->transform->rotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.f);
    // Both must go before the next case, or the old B at priority 20 would win over the new A at
    // 10.
    Object::DestroyImmediate(a->gameObject);
    Object::DestroyImmediate(b->gameObject);
    world.Step();  // a frame without cameras: the next one cuts in
  }
}

TEST_F(VCamTest, ExtensionAdjustsThePoseBetweenBodyAndAim) {
  GameObject* target = GameObject::Create("Player");
  target->transform->SetPosition({3, 0, 4});
  VirtualCamera* v = Make("Follow", 10);
  auto body = std::make_shared<FollowBody>();
  body->followOffset = {0, 5, -10};
  // Zero damping lets the body reach its offset in one step: (3, 0, 4) plus (0, 5, -10) is (3, 5,
  // -6), and the lock then turns the 5 into 10.
  body->damping = {};
  v->body = body;
  v->aim = std::make_shared<LookAtAim>();
  v->follow = target->transform;
  v->lookAt = target->transform;
  LockY* lock = v->gameObject->AddComponent<LockY>();
  world.Step();
  EXPECT_EQ(Shown(), Vector3(3, 10, -6));
  // The aim saw the locked height: it looks down at the target from there.
  const Vector3 toTarget = (Vector3(3, 0, 4) - Vector3(3, 10, -6)).normalized();
  // From the locked height the direction is (0, -10, 10), 45 degrees down. An aim worked out
  // before the lock would use (0, -5, 10) instead.
  EXPECT_EQ(camera->transform->forward(), toTarget);
  EXPECT_EQ(lock->seen, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim,
                                                  CameraStage::Noise, CameraStage::Finalize}));

  // A disabled extension gets no hooks: the height falls back to 5 and the list stays at four
  // entries.
  lock->SetEnabled(false);
  world.Step();
  EXPECT_EQ(Shown(), Vector3(3, 5, -6));
  EXPECT_EQ(lock->seen.size(), 4u);
}

TEST_F(VCamTest, AnExtensionAddedByAnotherHearsTheSameStage) {
  VirtualCamera* v = Make("Still", 10);
  v->gameObject->AddComponent<AddsLock>();
  world.Step();
  LockY* lock = v->gameObject->GetComponent<LockY>();
  ASSERT_NE(lock, nullptr);
  // Body at the front is the point here: LockY was added during that very stage and still heard
  // it.
  EXPECT_EQ(lock->seen, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim,
                                                  CameraStage::Noise, CameraStage::Finalize}));
  world.Step();
  // Four stages in each of two frames, so joining in the middle of a stage causes no repeated
  // call.
  EXPECT_EQ(lock->seen.size(), 8u);
}

TEST_F(VCamTest, FramingPutsTheTargetOnItsScreenPointAndWarpsSkipDamping) {
  struct Case {
    const char* name;
    float deadZone;
    Vector3 move;
    bool warp;
    bool framed;  // right on the screen point one frame after the move
    bool cameraStill;
  };
  const Case cases[] = {
      {"damped", 0.f, {5, 0, 0}, false, false, false},
      {"warped", 0.f, {5, 0, 0}, true, true, false},
      {"inside the dead zone", 0.5f, {0.5f, 0, 0}, false, false, true},
  };
  for (const Case& c : cases) {
    GameObject* target = GameObject::Create("Player");
    target->transform->SetPosition({0, 0, 20});
    VirtualCamera* v = Make("Framing", 10);
    auto body = std::make_shared<FramingBody>();
    body->screenX = 0.75f;
    body->screenY = 0.4f;
    body->deadZoneWidth = c.deadZone;
    v->body = body;
    v->follow = target->transform;
    world.Step();  // the first update snaps
    // The z of a viewport point is its depth. No camera distance is set here, so 10 is the one the
    // stage starts with.
    const Vector3 seen = camera->WorldToViewportPoint(target->transform->position());
    EXPECT_EQ(seen, Vector3(0.75f, 0.4f, 10.f)) << c.name;

    const Vector3 before = Shown();
    target->transform->SetPosition(target->transform->position() + c.move);
    // Reported after the move and before the step, with the same offset, so the update treats it
    // as a jump and not as motion to damp.
    if (c.warp) v->GetStage<FramingBody>()->OnTargetObjectWarped(target->transform, c.move);
    world.Step();
    const Vector3 now = camera->WorldToViewportPoint(target->transform->position());
    // Compares two truth values, so the damped case fails if the target is framed too early, just
    // as the warped case fails if it is not.
    EXPECT_EQ(now == Vector3(0.75f, 0.4f, 10.f), c.framed) << c.name << " " << now;
    EXPECT_EQ(Shown() == before, c.cameraStill) << c.name;
    Object::DestroyImmediate(target);
    Object::DestroyImmediate(v->gameObject);
    // A step with no virtual cameras makes the next case's camera cut in, so no blend disturbs its
    // first check.
    world.Step();
  }
}

TEST_F(VCamTest, NoiseShakesOnlyTheShownPoseAndAmplitudeZeroStillsIt) {
  // The noise stage points at this local, so it must outlive the steps below.
  NoiseProfile profile;
  profile.position = {{{0.5f, 0.5f, 0.5f}, {3, 2, 1}}};
  profile.rotation = {{{2, 2, 2}, {1, 3, 2}}};
  VirtualCamera* v = Make("Shaky", 10, {1, 2, 3});
  auto noise = std::make_shared<GradientNoise>();
  noise->profile = &profile;
  noise->amplitudeGain = 0.f;
  v->noise = noise;

  for (int i = 0; i < 20; ++i) {
    world.Step();
    ASSERT_EQ(Shown(), Vector3(1, 2, 3)) << i;
    ASSERT_EQ(camera->transform->rotation(), Quaternion::identity) << i;
  }
  v->GetStage<GradientNoise>()->amplitudeGain = 1.f;
  float largest = 0.f;
  for (int i = 0; i < 20; ++i) {
    world.Step();
    // Noise may pass near zero in a single frame, so the largest offset over 20 frames is what
    // gets judged.
    largest = std::max(largest, Vector3::Distance(Shown(), {1, 2, 3}));
    EXPECT_EQ(v->transform->position(), Vector3(1, 2, 3));  // the raw pose never moves
  }
  EXPECT_GT(largest, 0.05f);
  // With 0.5 on each axis the full diagonal is about 0.87, so 1.5 is a loose ceiling that still
  // catches offsets piling up.
  EXPECT_LE(largest, 1.5f);
  noise->amplitudeGain = 0.f;
  world.Step();
  EXPECT_EQ(Shown(), Vector3(1, 2, 3));
}

TEST_F(VCamTest, CamerasComeFromDataWithTheirOwnStages) {
  Log::Capture log;
  // Loaded before the rig, whose noise stage refers to this profile by its path.
  auto* shake = dynamic_cast<NoiseProfile*>(Resources::_LoadText(
      R"({"$type": "NoiseProfile", "position": [{"amplitude": [0, 1, 0], "frequency": [2, 2, 2]}]})",
      "Cameras/TestShake"));
  ASSERT_NE(shake, nullptr);
  auto* original = dynamic_cast<GameObject*>(Resources::_LoadText(R"({"objects": [{
      "name": "Rig",
      "children": [
        {"id": "player", "name": "Player", "position": [0, 0, 20]},
        {"name": "Cam", "components": [{"$type": "VirtualCamera", "priority": 30, "follow": "#player",
          "lens": {"fieldOfView": 50},
          "body": {"$type": "FramingBody", "cameraDistance": 12, "damping": [0, 0, 0]},
          "noise": {"$type": "GradientNoise", "profile": "@Cameras/TestShake", "amplitudeGain": 0}}]}
      ]}]})",
                                                                  "Templates/TestRig"));
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  GameObject* rig = Instantiate(original);
  auto* v = rig->GetComponentInChildren<VirtualCamera>();
  auto* source = original->GetComponentInChildren<VirtualCamera>(true);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->GetStage<FramingBody>(), nullptr);
  EXPECT_NE(v->GetStage<FramingBody>(), source->GetStage<FramingBody>());  // a copy of its own
  // The reference to "#player" must lead to the Player inside the copy, not the one in the
  // template.
  EXPECT_EQ(v->follow.get(), rig->transform->Find("Player"));
  // Unlike the stages, the profile is a shared asset, so the copy points at the same object.
  EXPECT_EQ(v->GetStage<GradientNoise>()->profile.get(), shake);
  world.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), v);
  // The target at z 20 less the camera distance of 12 gives 8, reached in one step because damping
  // is zero and the noise gain is 0.
  EXPECT_EQ(Shown(), Vector3(0, 0, 8));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50.f);
}

}  // namespace
}  // namespace aegis
