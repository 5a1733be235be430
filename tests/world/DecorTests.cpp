// Fake shadows, bobbing and spinning props, punch scaling, clouds and the scene helpers.
#include <gtest/gtest.h>

#include "config/ConfigHandler.h"
#include "config/FakeShadowConfig.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"
#include "world/CloudHandler.h"
#include "world/FakeShadow.h"
#include "world/PunchScaler.h"
#include "world/Rotatable.h"
#include "world/SceneHelpers.h"
#include "world/UpDownMovement.h"

namespace aegis::testing {
namespace {

// Runs decorative components in a world built anew for each test and reads the outcome from
// transforms, references and the log. Time passes only through Step and StepSeconds, so a check
// placed straight after a call sees its immediate effect, and one after a step sees what the
// components did with the frame. Fields are set while the object is inactive or before the first
// step that uses them. References that turn false show that an object was destroyed.
TEST(World, FakeShadowLiesUnderItsParentScaledByHeight) {
  TestWorld world;
  TempAssets files;
  // Scale falls from 1 on the ground to 0 at height 5 (linear).
  files.Write(
      "Configs/FakeShadowConfig",
      R"({"$type": "FakeShadowConfig", "_yOffset": 0.1, "_scaleByDistance": [[0, 1, -0.2, -0.2], [5, 0, -0.2, -0.2]]})");
  // The height is the flyer's 3 less the offset of 0.1. The curve falls by 0.2 per unit, so k is 1
  // - 0.58 = 0.42 and the shadow's x scale goes from 2 to 0.84.
  const float k = ConfigHandler::FakeShadow()->ScaleByDistance().Evaluate(2.9f);
  struct Case {
    bool useParentPos;
    float y;  // the shadow's height
  } cases[] = {{true, 3.1f}, {false, 0.1f}};
  // With the parent's position the offset is added to its height, 3 + 0.1; without it the shadow
  // lies just above the ground at 0.1. The scale is the same in both cases.
  for (const Case& c : cases) {
    GameObject* flyer = GameObject::Create("Flyer");
    flyer->transform->SetPosition({2.f, 3.f, -1.f});
    // The flyer is tilted so that a shadow merely inheriting its rotation would fail the identity
    // check below.
    flyer->transform->SetRotation(Quaternion::Euler(0.f, 40.f, 20.f));
    GameObject* shadow = GameObject::Create("Shadow", flyer->transform);
    shadow->transform->SetLocalScale({2.f, 1.f, 2.f});
    auto* fs = shadow->AddComponent<FakeShadow>();
    fs->UseParentPos = c.useParentPos;
    world.Step();
    const Vector3 p = shadow->transform->position();
    EXPECT_NEAR(p.x, 2.f, 1e-4f);
    EXPECT_NEAR(p.y, c.y, 1e-4f);
    EXPECT_NEAR(p.z, -1.f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(shadow->transform->rotation(), Quaternion::identity), 0.f, 0.05f);
    EXPECT_NEAR(shadow->transform->localScale().x, 2.f * k, 1e-4f) << "scaled by the curve at 2.9";
  }
}

TEST(World, FakeShadowAtRestIsNotRewrittenButFollowsAnyMove) {
  TestWorld world;
  GameObject* flyer = GameObject::Create("Flyer");
  flyer->transform->SetPosition({2.f, 3.f, -1.f});
  GameObject* shadow = GameObject::Create("Shadow", flyer->transform);
  shadow->AddComponent<FakeShadow>();
  world.Step();
  const Vector3 placed = shadow->transform->position();
  // Cleared after the first placement, so that any later write to the transform sets it again.
  shadow->transform->SetHasChanged(false);
  world.Step(3);
  EXPECT_FALSE(shadow->transform->hasChanged()) << "still parent: the shadow is left alone";

  flyer->transform->SetPosition({4.f, 3.f, -1.f});
  world.Step();
  EXPECT_NEAR(shadow->transform->position().x, 4.f, 1e-4f) << "follows its parent";

  // The parent stands still here, so watching the parent alone would miss this; the shadow's own
  // position has to be noticed too.
  shadow->transform->SetPosition({9.f, 9.f, 9.f});  // moved by something else
  world.Step();
  EXPECT_NEAR(shadow->transform->position().x, 4.f, 1e-4f);
  EXPECT_NEAR(shadow->transform->position().y, placed.y, 1e-4f) << "put back under the parent";
}

TEST(World, UpDownMovementBobsAroundItsStartAndZeroSpeedStaysPut) {
  TestWorld world;
  GameObject* coin = GameObject::Create("Coin");
  coin->transform->SetPosition({0.f, 1.f, 0.f});
  // The movement starts when the object wakes, so its fields are set first; the random delay is
  // off to keep the timing repeatable.
  coin->SetActive(false);
  auto* m = coin->AddComponent<UpDownMovement>();
  m->_randomDelay = false;
  m->_offset = 0.5f;
  m->_speed = 1.f;
  coin->SetActive(true);
  // Both start outside the possible range, so the first frame replaces them. The extremes wanted
  // are the starting height of 1 plus and minus the offset of 0.5.
  float lo = 10.f, hi = -10.f;
  for (int i = 0; i < 240; ++i) {
    world.Step();
    lo = std::min(lo, coin->transform->position().y);
    hi = std::max(hi, coin->transform->position().y);
  }
  EXPECT_NEAR(hi, 1.5f, 0.02f);
  EXPECT_NEAR(lo, 0.5f, 0.02f);
  coin->SetActive(false);
  EXPECT_FALSE(Tweens::IsTweening(coin->transform)) << "disabling kills its tween";

  GameObject* still = GameObject::Create("Still");
  still->SetActive(false);
  auto* s = still->AddComponent<UpDownMovement>();
  s->_randomDelay = false;
  // No speed must mean no movement: the object keeps the height of 0 it was created at.
  s->_speed = 0.f;
  still->SetActive(true);
  world.Step(30);
  EXPECT_FLOAT_EQ(still->transform->position().y, 0.f);
}

TEST(World, RotatableTurnsOnceEveryOneOverSpeedSeconds) {
  TestWorld world;
  GameObject* coin = GameObject::Create("Coin");
  coin->AddComponent<Rotatable>();  // 0.2 turns per second about y
  // 1.25 seconds at 0.2 turns per second is a quarter turn. The tolerance of 1.5 degrees is about
  // 0.02 seconds of turning, room for rounding to whole frames.
  world.StepSeconds(1.25f);
  EXPECT_NEAR(coin->transform->localEulerAngles().y, 90.f, 1.5f);
  world.StepSeconds(5.f);
  EXPECT_NEAR(coin->transform->localEulerAngles().y, 90.f, 1.5f) << "one full turn later";
}

TEST(World, PunchScalerRestartsFromTheRecordedScale) {
  TestWorld world;
  GameObject* target = GameObject::Create("Button");
  target->transform->SetLocalScale({2.f, 2.f, 2.f});
  auto* p = GameObject::Create("Punch")->AddComponent<PunchScaler>();
  p->_target = target->transform;
  // The target is assigned before this step, so the scaler's first frame finds it at its resting
  // scale of 2.
  world.Step();
  p->Scale();
  world.Step(3);
  p->Scale();  // mid-punch: must not compound on the swollen scale
  float peak = 0.f;
  for (int i = 0; i < 30; ++i) {
    world.Step();
    peak = std::max(peak, target->transform->localScale().x);
  }
  // The highest scale one punch may reach. A second punch starting from the swollen scale could
  // pass it, and would not settle back at 2.
  EXPECT_LE(peak, 2.f + 0.5f + 1e-3f);
  EXPECT_NEAR(target->transform->localScale().x, 2.f, 1e-3f);
  EXPECT_FLOAT_EQ(target->transform->localScale().z, 2.f) << "no punch along z";
}

TEST(World, CloudWithoutTheEmotionIsAnErrorAndStays) {
  TestWorld world;
  GameObject* go = GameObject::Create("Cloud");
  auto* cloud = go->AddComponent<CloudHandler>();
  GameObject* happy = GameObject::Create("Happy", go->transform);
  happy->SetActive(false);
  cloud->emotions.push_back({happy->AddComponent<ParticleSystem>(), EmoType::Happy});
  Ref<GameObject> ref = go;
  {
    Log::Capture log;
    // The cloud holds only a Happy entry, so this is refused with one error, and no countdown to
    // its removal begins.
    EXPECT_FALSE(cloud->Initialize(EmoType::Scared));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  world.StepSeconds(6.f);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(cloud->Initialize(EmoType::Happy));
  EXPECT_TRUE(happy->activeSelf());
  // The 5 seconds of life run from the successful Initialize, not from creation: 6 have already
  // passed, and the cloud is still there at 4.9 and gone by 5.1.
  world.StepSeconds(4.9f);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST(World, SceneHelpersSwapMaterialsLayersAndParents) {
  TestWorld world;
  GameObject* root = GameObject::Create("Prop");
  GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A");
  a->transform->SetParent(root->transform);
  GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B");
  b->transform->SetParent(a->transform);
  auto* setter = root->AddComponent<MaterialSetter>();
  setter->Reset();
  setter->_material = Material::Create("Dead");
  setter->SetMaterial();
  // B is a child of A, two levels below the setter, so the swap has to reach the whole tree and
  // not just direct children.
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->drawnMaterial(), setter->_material.get());

  auto* layer = root->AddComponent<SetLayer>();
  layer->SetLevel(9);
  EXPECT_EQ(b->layer, 9);
  Log::Capture log;
  // An out-of-range layer is refused as a whole: the objects keep 9 and a single warning is
  // logged.
  layer->SetLevel(40);
  EXPECT_EQ(b->layer, 9);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

  b->transform->SetPosition({1.f, 2.f, 3.f});
  // Detaching has to leave the object where it stands in the world, whatever its former parents
  // were.
  b->AddComponent<ParentResetor>()->SetNull();
  EXPECT_EQ(b->transform->parent(), nullptr);
  EXPECT_NEAR((b->transform->position() - Vector3(1.f, 2.f, 3.f)).magnitude(), 0.f, 1e-5f);
}

}  // namespace
}  // namespace aegis::testing
