// Drawing for real: a hidden window with an OpenGL context (SDL's offscreen driver in the test
// environment, or X under Xvfb). Pictures are checked through the screenshot path.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DemoScene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // x from the left, y from the bottom (as screen points count).
  Color At(int x, int y) const {
    const auto i = static_cast<std::size_t>(((height - 1 - y) * width + x) * 3);
    return Color(rgb[i] / 255.f, rgb[i + 1] / 255.f, rgb[i + 2] / 255.f);
  }
};

// Where a first window goes, for the screens a player has. Usable areas leave room for panels.
TEST(WindowPlacement, TheFirstWindowFitsTheScreenItOpensOn) {
  const DisplayArea laptop{0, 0, 1366, 740};       // 1366 × 768 under a 28 px panel
  const DisplayArea monitor{1366, 0, 1920, 1050};  // a second screen to its right
  const struct {
    const char* situation;
    int width, height;
    std::optional<std::pair<int, int>> position;
    std::vector<DisplayArea> displays;
    WindowPlacement want;
  } rows[] = {
      {"no size on the laptop: portrait, as tall as fits, centred",
       0,
       0,
       {},
       {laptop},
       {488, 24, 389, 692}},
      {"no size on the big monitor: the full 540 × 960", 0, 0, {}, {monitor}, {2056, 45, 540, 960}},
      {"a remembered place off the top of the screen comes down",
       540,
       960,
       {{400, -96}},
       {laptop},
       {400, 24, 389, 692}},
      {"a place on the monitor stays there",
       540,
       960,
       {{2000, 40}},
       {laptop, monitor},
       {2000, 40, 540, 960}},
      {"a place on a monitor since unplugged moves to the laptop",
       540,
       960,
       {{2000, 40}},
       {laptop},
       {977, 24, 389, 692}},
      {"a landscape --size keeps its shape, shrunk to fit",
       1600,
       900,
       {},
       {laptop},
       {68, 24, 1230, 692}},
      {"no displays known: the request as it is", 640, 480, {}, {}, {0, 0, 640, 480}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.situation);
    const WindowPlacement p = Window::Fit(r.width, r.height, r.position, r.displays);
    EXPECT_EQ(p.x, r.want.x);
    EXPECT_EQ(p.y, r.want.y);
    EXPECT_EQ(p.width, r.want.width);
    EXPECT_EQ(p.height, r.want.height);
  }
}

class RenderWindow : public ::testing::Test {
 protected:
  testing::TestWorld world;
  fs::path dir;

  void SetUp() override {
    RendererOptions o;
    o.width = 270;
    o.height = 480;
    o.hidden = true;
    o.vsync = false;
    if (!RenderSystem::Init(o)) GTEST_SKIP() << "no OpenGL context here";
    const char* keep = std::getenv("AEGIS_RENDER_SHOT_DIR");
    dir = keep ? fs::path(keep) : fs::temp_directory_path() / "aegis-render-tests";
    fs::create_directories(dir);
  }
  void TearDown() override { RenderSystem::Shutdown(); }

  // The frame of the next step; with `now`, drawn at once, without stepping anything.
  Image Capture(const std::string& name, bool now = false) {
    const fs::path path = dir / name;
    fs::remove(path);
    ScreenCapture::CaptureScreenshot(path.string());
    if (now)
      RenderSystem::RenderNow();
    else
      world.Step();
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &img.width, &img.height, &n, 3);
    if (!data) {
      ADD_FAILURE() << "no screenshot at " << path;
      return img;
    }
    img.rgb.assign(data, data + img.width * img.height * 3);
    stbi_image_free(data);
    return img;
  }

  // A camera looking straight down from 10 units up: screen up is world +z, and one screen
  // pixel is 8 / 480 world units.
  Camera* TopDownCamera() {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform->SetPosition({0, 10, 0});
    go->transform->SetEulerAngles({90, 0, 0});
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 4.f;
    cam->backgroundColor = Color::black;
    return cam;
  }
  MeshRenderer* Box(PrimitiveType type, const Vector3& pos, const Vector3& scale, Material* m) {
    GameObject* go = CreatePrimitive(type);
    go->transform->SetPosition(pos);
    go->transform->SetLocalScale(scale);
    auto* r = go->GetComponent<MeshRenderer>();
    r->SetMaterial(m);
    return r;
  }
  // Screen pixel of a point on the ground for TopDownCamera.
  static std::pair<int, int> Pixel(float x, float z) {
    return {static_cast<int>(135 + x * 60), static_cast<int>(240 + z * 60)};
  }
};

float Gap(const Color& a, const Color& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST_F(RenderWindow, DemoSceneRendersAndCaptures) {
  RendererOptions full;  // the real window size, for looking at
  full.hidden = true;
  ASSERT_TRUE(RenderSystem::Init(full));
  SceneManager::RegisterScene("RenderDemo", [](Scene& s) {
    BuildRenderDemoScene(s);
    return true;
  });
  ASSERT_TRUE(SceneManager::LoadSceneNow("RenderDemo"));
  world.Step(20);  // the trail fills in, the burst rises
  const Image img = Capture("demo.png");
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  const Color clear = Camera::main()->backgroundColor;
  EXPECT_GT(Gap(img.At(270, 480), clear), 0.1f) << "the middle shows the scene, not the sky";
  EXPECT_GT(RenderSystem::Stats().drawCalls, 3);
  EXPECT_GT(RenderSystem::Stats().shadowCasters, 3);
}

// assets/Scenes/RenderDemo.json is the demo as data: it must load (every render component and
// the material asset read from files) and draw the very same picture as the code.
TEST_F(RenderWindow, DemoSceneFileDrawsLikeTheCode) {
  SceneManager::RegisterScene("RenderDemoFromCode", [](Scene& s) {
    BuildRenderDemoScene(s);
    return true;
  });
  auto shoot = [&](const char* scene, const char* file) {
    Engine::Reset();  // same clock, same particle seeds
    EXPECT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
    world.Step(20);
    return Capture(file);
  };
  const Image code = shoot("RenderDemoFromCode", "demo-code.png");
  const Image data = shoot("RenderDemo", "demo-data.png");
  ASSERT_EQ(code.rgb.size(), data.rgb.size());
  ASSERT_FALSE(code.rgb.empty());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < code.rgb.size(); ++i)
    differing += std::abs(code.rgb[i] - data.rgb[i]) > 8;
  EXPECT_LT(differing, code.rgb.size() / 1000) << "the file and the code scene have drifted apart";
}

// Sun at 60° from the horizon, from -z: a shadow falls 0.58 units towards +z per unit of height.
TEST_F(RenderWindow, ShadowsAreAmbientTintedAttachedAndCleanlyLit) {
  TopDownCamera();
  RenderSettings::ambientLight = Color(0.3f, 0.3f, 0.3f);
  GameObject* sun = GameObject::Create("Sun");
  sun->transform->SetEulerAngles({60, 0, 0});
  Light* light = sun->AddComponent<Light>();
  light->shadowStrength = 1.f;
  Material* grey = Material::Create("Grey", Color(0.8f, 0.8f, 0.8f));
  Box(PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, grey)->castShadows = false;
  Box(PrimitiveType::Cube, {0, 2, -1}, {1, 1, 1}, grey);       // floating
  Box(PrimitiveType::Cube, {1.2f, 0.5f, 2}, {1, 1, 1}, grey);  // resting on the ground
  world.Step(2);
  const Image img = Capture("shadow.png");
  ASSERT_FALSE(img.rgb.empty());

  const float lit = 0.8f * (0.3f + std::sin(60.f * Mathf::Deg2Rad));
  const float shadowed = 0.8f * 0.3f;
  // Lit surfaces are one flat colour, also where a caster receives its own map (the floating
  // cube's top): acne would stripe or speckle them.
  auto expectFlat = [&](const char* what, float x0, float z0, float x1, float z1) {
    const auto [ax, ay] = Pixel(x0, z0);
    const auto [bx, by] = Pixel(x1, z1);
    float worst = 0.f;
    for (int y = ay; y <= by; ++y)
      for (int x = ax; x <= bx; ++x) worst = std::max(worst, std::abs(img.At(x, y).g - lit));
    EXPECT_LT(worst, 3.f / 255.f) << what;
  };
  expectFlat("lit ground", -1.6f, -3.6f, -0.4f, -2.4f);
  expectFlat("the floating cube's top", -0.4f, -1.4f, 0.4f, -0.6f);
  // Under the floating cube's shadow only the ambient light is left, not black.
  const auto [sx, sy] = Pixel(0.f, 0.3f);
  EXPECT_NEAR(img.At(sx, sy).g, shadowed, 6.f / 255.f);
  // The resting cube's shadow starts at its foot: no gap of light between them.
  const auto [fx, fy] = Pixel(1.2f, 2.6f);
  EXPECT_LT(img.At(fx, fy).g, (lit + shadowed) * 0.5f) << "shadow detached from its caster";
}

// Low quality draws the cameras at a smaller size and scales them up: the frame keeps its full
// size, and a camera's rect still covers the same part of it.
TEST_F(RenderWindow, LowQualityScalesTheSceneUpIntoTheWholeFrame) {
  RenderSystem::SetQuality(QualityLevel::Low);
  Camera* cam = TopDownCamera();
  cam->rect = Rect(0.5f, 0.f, 0.5f, 1.f);  // the right half of the frame
  Box(PrimitiveType::Plane, {0, 0, 0}, {10, 1, 10}, Material::Create("White", Color::white, false));
  world.Step(2);
  const Image img = Capture("low.png");  // the next test's set-up starts at high again
  ASSERT_EQ(img.width, 270);
  ASSERT_EQ(img.height, 480);
  for (const int x : {140, 200, 265})
    EXPECT_GT(img.At(x, 240).g, 0.9f) << "the camera's half is drawn whole, at x " << x;
  for (const int x : {5, 70, 128})
    EXPECT_LT(img.At(x, 240).g, 0.1f) << "nothing is drawn beside the camera's half, at x " << x;
}

// A level without a shadow map draws no shadow pass and samples no map: the light's shadows
// cost nothing there, and the other levels keep them.
TEST_F(RenderWindow, OnlyLevelsWithAShadowMapDrawTheShadowPass) {
  TopDownCamera();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform->SetEulerAngles({60, 0, 0});
  sun->AddComponent<Light>()->shadowStrength = 1.f;
  Material* grey = Material::Create("Grey", Color(0.8f, 0.8f, 0.8f));
  Box(PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, grey);
  Box(PrimitiveType::Cube, {0, 0.5f, 0}, {1, 1, 1}, grey);
  for (const QualityLevel level : {QualityLevel::High, QualityLevel::Medium, QualityLevel::Low}) {
    RenderSystem::SetQuality(level);
    world.Step();
    EXPECT_EQ(RenderSystem::Stats().shadowDrawCalls > 0, level != QualityLevel::Low)
        << QualityName(level);
  }
}

TEST_F(RenderWindow, FogBlendsByDistanceFromTheCamera) {
  struct Case {
    const char* name;
    bool fog;
    float start, end;
    float groundShare;  // how much of the ground colour is left at 10 units
  };
  const Case cases[] = {
      {"fog off", false, 2.f, 6.f, 1.f},
      {"ground beyond the end", true, 2.f, 6.f, 0.f},
      {"ground before the start", true, 20.f, 30.f, 1.f},
      {"ground half way", true, 5.f, 15.f, 0.5f},
  };
  TopDownCamera();
  const Color ground(0.2f, 0.6f, 0.4f), fogColor(1.f, 0.5f, 0.f);
  Box(PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, Material::Create("Unlit", ground, false));
  for (const Case& c : cases) {
    RenderSettings::fog = c.fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = c.start;
    RenderSettings::fogEndDistance = c.end;
    const Image img = Capture("fog.png");
    ASSERT_FALSE(img.rgb.empty());
    const Color want = Color::Lerp(fogColor, ground, c.groundShare);
    EXPECT_LT(Gap(img.At(135, 240), want), 3.f / 255.f) << c.name;
  }
}

TEST_F(RenderWindow, TransparentObjectsBlendBackToFront) {
  GameObject* go = GameObject::Create("Camera");
  go->transform->SetPosition({0, 0, -10});
  Camera* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->backgroundColor = Color::black;
  auto quad = [&](float z, const Color& c) {
    Material* m = Material::Create("Glass", c, false);
    m->renderMode = RenderMode::Transparent;
    Box(PrimitiveType::Quad, {0, 0, z}, {4, 4, 1}, m);
  };
  quad(-1.f, Color(1, 0, 0, 0.5f));  // the near one is made first
  quad(0.f, Color(0, 0, 1, 0.5f));
  const Image img = Capture("blend.png");
  ASSERT_FALSE(img.rgb.empty());
  // Blue over black, then red over that.
  EXPECT_LT(Gap(img.At(135, 240), Color(0.5f, 0.f, 0.25f)), 3.f / 255.f) << img.At(135, 240);
}

TEST_F(RenderWindow, StressSceneFitsTheDrawCallBudgetOnlyWithBatching) {
  SceneManager::RegisterScene("RenderStress", [](Scene& s) {
    BuildRenderStressScene(s);
    return true;
  });
  ASSERT_TRUE(SceneManager::LoadSceneNow("RenderStress"));
  world.Step(10);
  Time::timeScale = 0.f;  // hold everything still so both frames draw the same thing
  world.Step();
  const RenderStats batched = RenderSystem::Stats();
  EXPECT_GT(batched.visibleRenderers, 700) << "the load must be in view to mean anything";
  EXPECT_LE(batched.drawCalls, 150);
  RenderSystem::SetBatching(false);
  world.Step();
  const RenderStats single = RenderSystem::Stats();
  RenderSystem::SetBatching(true);
  EXPECT_GT(single.drawCalls, 600);
  EXPECT_EQ(single.triangles, batched.triangles) << "batching draws the same triangles";
}

// Frames are planned once and kept while nothing they show changes: every kind of change must
// still reach the screen in the very next frame.
TEST_F(RenderWindow, AKeptFrameShowsEveryChangeInTheNextOne) {
  Camera* cam = TopDownCamera();
  const Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), black(0, 0, 0);
  Material* paint = Material::Create("Paint", red, false);
  Material* other = Material::Create("Other", blue, false);
  GameObject* holder = GameObject::Create("Holder");
  MeshRenderer* box = Box(PrimitiveType::Cube, {-1, 0, 0}, {1, 1, 1}, paint);
  box->transform->SetParent(holder->transform);
  GameObject* streak = GameObject::Create("Streak");
  streak->transform->SetPosition({0, 0, -2});
  auto* trail = streak->AddComponent<TrailRenderer>();
  trail->time = 100.f;
  trail->startWidth = trail->endWidth = 0.5f;
  trail->startColor = trail->endColor = green;
  trail->SetMaterial(Material::Create("Streak", Color::white, false));
  Time::timeScale = 0.f;  // the trail's points stay as they are dropped

  struct Row {
    const char* change;
    std::function<void()> apply;
    float x, z;  // where to look, in world units on the ground
    Color want;
    bool step = false;    // through a whole frame (trails sample there), not a bare redraw
    bool unlike = false;  // the pixel must no longer show `want`
  };
  const Row rows[] = {
      {"nothing yet", [] {}, -1, 0, red, true},
      {"the box moved",
       [&] {
         box->transform->SetPosition({1, 0, 0});
       },
       1, 0, red},
      {"...and left its old place", [] {}, -1, 0, black},
      {"its parent moved",
       [&] {
         holder->transform->SetPosition({0, 0, 1});
       },
       1, 1, red},
      {"its material's colour was edited", [&] { paint->color = green; }, 1, 1, green},
      {"another material", [&] { box->SetMaterial(other); }, 1, 1, blue},
      {"its own copy tinted", [&] { box->material()->color = Color::white; }, 1, 1, Color::white},
      {"a sphere for the cube (a corner)",
       [&] { box->GetComponent<MeshFilter>()->primitive = PrimitiveType::Sphere; }, 0.58f, 0.58f,
       black},
      {"a mesh asset over the primitive",
       [&] { box->GetComponent<MeshFilter>()->SetMesh(Mesh::GetPrimitive(PrimitiveType::Cube)); },
       0.58f, 0.58f, Color::white},
      {"a layer the camera skips",
       [&] {
         box->gameObject->layer = 5;
         cam->cullingMask = ~(1u << 5);
       },
       1, 1, black},
      {"back on a drawn layer", [&] { box->gameObject->layer = 0; }, 1, 1, Color::white},
      {"a shared material again", [&] { box->SetMaterial(paint); }, 1, 1, green},
      // Its handle reads as empty now and the default draws, though nothing on the box changed.
      {"that material destroyed", [&] { Object::DestroyImmediate(paint); }, 1, 1, green, false,
       true},
      {"a live one again",
       [&] {
         other->color = Color::white;
         box->SetMaterial(other);
       },
       1, 1, Color::white},
      // Where the box now shows, the old frame had ground.
      {"the camera moved",
       [&] {
         cam->transform->SetPosition({1, 10, 0});
       },
       1, 1, Color::white},
      {"switched off", [&] { box->SetEnabled(false); }, 1, 1, black},
      {"the trail grew",
       [&] {
         streak->transform->SetPosition({1, 0, -2});
       },
       0.5f, -2, green, true},
      {"its colour was edited", [&] { trail->startColor = trail->endColor = blue; }, 0.5f, -2,
       blue},
  };
  for (const Row& r : rows) {
    r.apply();
    const Vector3 camAt = cam->transform->position();
    const Image img = Capture("kept.png", !r.step);
    ASSERT_FALSE(img.rgb.empty());
    const auto [px, py] = Pixel(r.x - camAt.x, r.z - camAt.z);
    if (r.unlike)
      EXPECT_GT(Gap(img.At(px, py), r.want), 0.1f) << r.change << ": " << img.At(px, py);
    else
      EXPECT_LT(Gap(img.At(px, py), r.want), 3.f / 255.f) << r.change << ": " << img.At(px, py);
  }
}

}  // namespace
}  // namespace aegis
