// The UI drawn for real: the data fixture rendered offscreen at a small and a tall phone size,
// read back through the screenshot path and checked where anchoring and fills put colour.
// AEGIS_UI_SHOT_DIR keeps the pictures for a look.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/UiRenderer.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // x from the left, y from the bottom.
  Color At(int x, int y) const {
    const auto i = static_cast<std::size_t>(((height - 1 - y) * width + x) * 3);
    return Color(rgb[i] / 255.f, rgb[i + 1] / 255.f, rgb[i + 2] / 255.f);
  }
};

void ExpectColor(const Picture& p, int x, int y, const Color& want, const char* what) {
  const Color c = p.At(x, y);
  EXPECT_NEAR(c.r, want.r, 0.03f) << what << " at " << x << "," << y;
  EXPECT_NEAR(c.g, want.g, 0.03f) << what << " at " << x << "," << y;
  EXPECT_NEAR(c.b, want.b, 0.03f) << what << " at " << x << "," << y;
}

struct Size {
  int width, height;
};

class UiWindow : public ::testing::TestWithParam<Size> {
 protected:
  testing::TestWorld world;
  fs::path dir;

  void SetUp() override {
    RendererOptions o;
    o.width = GetParam().width;
    o.height = GetParam().height;
    o.hidden = true;
    o.vsync = false;
    if (!RenderSystem::Init(o)) GTEST_SKIP() << "no OpenGL context here";
    const char* keep = std::getenv("AEGIS_UI_SHOT_DIR");
    dir = keep ? fs::path(keep) : fs::temp_directory_path() / "aegis-ui-tests";
    fs::create_directories(dir);
  }
  void TearDown() override { RenderSystem::Shutdown(); }

  Picture Capture(const std::string& name) {
    const fs::path path = dir / name;
    fs::remove(path);
    ScreenCapture::CaptureScreenshot(path.string());
    world.Step();
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &n, 3);
    if (!data) {
      ADD_FAILURE() << "no screenshot at " << path;
      return p;
    }
    p.rgb.assign(data, data + p.width * p.height * 3);
    stbi_image_free(data);
    return p;
  }
};

TEST_P(UiWindow, FixtureKeepsCornersAnchoredAndFillsDrawn) {
  const Size s = GetParam();
  SceneLoader::Install();
  ASSERT_TRUE(SceneManager::LoadSceneNow("UiFixture"));
  world.Step(3);
  const Picture p =
      Capture("ui-fixture-" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png");
  ASSERT_EQ(p.width, s.width);
  ASSERT_EQ(p.height, s.height);
  // Text, images and plain quads batch into very few draws.
  EXPECT_LE(UiRenderer::lastDrawCalls(), 4);

  const float k = static_cast<float>(s.width) / 1080.f;  // matched on width
  const auto px = [k](float units) { return static_cast<int>(units * k); };
  const int top = s.height - 1;
  // The corner badges sit 20 units in from their corners whatever the height (a point inside
  // each, 30 units from both edges, clear of the label).
  ExpectColor(p, px(30), top - px(30), Color::FromRGBA8(0xD64545FF), "top-left badge");
  ExpectColor(p, s.width - 1 - px(30), top - px(30), Color::FromRGBA8(0x2EAD5BFF),
              "top-right badge");
  ExpectColor(p, px(30), px(30), Color::FromRGBA8(0x2F6FDEFF), "bottom-left badge");
  ExpectColor(p, s.width - 1 - px(30), px(30), Color::FromRGBA8(0xB8860BFF), "bottom-right badge");
  // The panel is centred; the horizontal fill (0.7 of a 150 wide box at x -340, y +400 from
  // the centre) is coloured left of its cut and grey right of it.
  const int cx = s.width / 2, cy = s.height / 2;
  ExpectColor(p, cx - px(340 + 75 - 20), cy + px(400), Color::FromRGBA8(0xE8553FFF), "filled");
  ExpectColor(p, cx - px(340 + 75 - 140), cy + px(400), Color::FromRGBA8(0xD5D9E0FF), "unfilled");
  // The backdrop dims what lies under it: the camera's sky beside the panel, at 45 %.
  ExpectColor(p, px(10), cy + px(300), Color(0.35f, 0.55f, 0.75f) * 0.45f, "dimmed sky");
}

INSTANTIATE_TEST_SUITE_P(Sizes, UiWindow, ::testing::Values(Size{540, 960}, Size{1080, 2340}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace aegis
