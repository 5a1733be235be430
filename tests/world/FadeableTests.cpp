// Scenery between the camera and the followed object fades out and back.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"
#include "world/FadeableController.h"

namespace aegis::testing {
namespace {

struct Scenery {
  TestWorld world;
  Material* shared = Material::Create("Leaves", Color(0.2f, 0.8f, 0.3f, 1.f));
  FadeableController* controller = nullptr;
  GameObject* target = nullptr;
  std::vector<FadeableRenderer*> renderers;

  // The camera at the origin looking along +z, the target at distance 10.
  explicit Scenery(std::initializer_list<float> distances) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    target = GameObject::Create("Shield");
    target->transform->SetPosition({0.f, 0.f, 10.f});
    GameObject* root = GameObject::Create("Level");
    controller = root->AddComponent<FadeableController>();
    GameObject* holder = GameObject::Create("Trees", root->transform);
    auto* provider = holder->AddComponent<LevelFadeableProvider>();
    for (float d : distances) {
      GameObject* tree = CreatePrimitive(PrimitiveType::Sphere, "Tree");
      tree->transform->SetParent(holder->transform);
      tree->transform->SetPosition({0.f, 0.f, d});
      tree->GetComponent<MeshRenderer>()->SetMaterial(shared);
      renderers.push_back(tree->AddComponent<FadeableRenderer>());
    }
    controller->Reset();  // as the editor does when the component is added
    provider->Reset();
    for (FadeableRenderer* r : renderers) r->Reset();
    EXPECT_EQ(controller->_fadeablesProvider.get(), provider);
  }
  float Alpha(int i) const {
    return renderers[static_cast<std::size_t>(i)]->_renderer->drawnMaterial()->color.a;
  }
};

TEST(World, FadeableNearerThanTargetFadesOthersStay) {
  Scenery s{5.f, 15.f, 10.f};  // the last one stands as far as the target: it stays
  s.controller->Enable(s.target->transform);
  s.world.StepSeconds(0.5f);
  EXPECT_LT(s.Alpha(0), 1.f);
  EXPECT_GT(s.Alpha(0), 0.2f) << "half way through a 1 s fade";
  s.world.StepSeconds(0.6f);
  EXPECT_NEAR(s.Alpha(0), 0.2f, 1e-4f);
  EXPECT_TRUE(s.renderers[0]->IsHided());
  EXPECT_FLOAT_EQ(s.Alpha(1), 1.f);
  EXPECT_FLOAT_EQ(s.Alpha(2), 1.f);
  // Each renderer fades its own copy: the shared material of the rest stays opaque.
  EXPECT_FLOAT_EQ(s.shared->color.a, 1.f);
  EXPECT_TRUE(s.renderers[0]->_renderer->hasMaterialInstance());
}

TEST(World, FadeOutTwiceIsOneFadeAndFadeInReversesFromWhereItStands) {
  Scenery s{5.f};
  FadeableRenderer* r = s.renderers[0];
  r->FadeOut();
  s.world.StepSeconds(0.5f);
  const float midway = s.Alpha(0);
  r->FadeOut();  // must not restart from opaque
  s.world.Step();
  EXPECT_LE(s.Alpha(0), midway);
  r->FadeIn();
  s.world.Step(2);
  EXPECT_GT(s.Alpha(0), midway - 0.05f) << "no jump back to the faded opacity";
  EXPECT_LT(s.Alpha(0), 1.f);
  s.world.StepSeconds(1.1f);
  EXPECT_EQ(s.Alpha(0), 1.f) << "exactly opaque once the fade in completes";
  EXPECT_FALSE(r->IsHided());
}

TEST(World, FadeableDisableShowsAllAndGuardsMissingParts) {
  Scenery s{3.f, 4.f};
  s.controller->Enable(s.target->transform);
  s.world.StepSeconds(1.2f);
  ASSERT_NEAR(s.Alpha(1), 0.2f, 1e-4f);
  s.controller->Disable();
  s.world.StepSeconds(1.2f);
  EXPECT_EQ(s.Alpha(0), 1.f);
  EXPECT_EQ(s.Alpha(1), 1.f);
  EXPECT_FALSE(s.controller->_target);

  // No camera: one warning, nothing fades, nothing breaks.
  Object::DestroyImmediate(Camera::main()->gameObject);
  s.controller->Enable(s.target->transform);
  Log::Capture log;
  s.world.Step(3);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_EQ(s.Alpha(0), 1.f);

  // A camera given by the camera service instead of the main camera.
  GameObject* eye = GameObject::Create("Holder camera");
  FadeableController::CameraSource = [eye] { return eye->transform; };
  s.world.StepSeconds(1.2f);
  FadeableController::CameraSource = nullptr;
  EXPECT_NEAR(s.Alpha(0), 0.2f, 1e-4f);

  // A renderer destroyed mid-fade takes its tween along; the provider skips the dead entry.
  Object::DestroyImmediate(s.renderers[0]->gameObject);
  s.controller->ShowAll();
  s.world.StepSeconds(1.2f);
  EXPECT_EQ(s.Alpha(1), 1.f);
}

}  // namespace
}  // namespace aegis::testing
