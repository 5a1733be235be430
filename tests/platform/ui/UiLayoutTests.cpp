// Rect-transform layout: anchors, pivots, stretching and offsets give the same placement in
// canvas units at every window size, scaled to the window; the Transform follows the layout
// and a position written to it moves the rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/ui/Screen.h"

namespace aegis {
namespace {

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Vector2 offsetMin, offsetMax;  // applied after the fields when not both zero
  Vector3 scale;
  bool childOfFirst;  // placed inside the first row's rectangle
  Rect at1080x1920;   // screen pixels, scale 1
  Rect at540x1170;    // screen pixels, scale 0.5, canvas 1080 × 2340 units
};

// The canvas matches the 1080 reference width: the second size is a taller phone at half size.
const LayoutCase kLayouts[] = {
    {"Centred",
     {.5f, .5f},
     {.5f, .5f},
     {.5f, .5f},
     {0, 0},
     {200, 100},
     {},
     {},
     {1, 1, 1},
     false,
     {440, 910, 200, 100},
     {220, 560, 100, 50}},
    {"BottomLeftCorner",
     {0, 0},
     {0, 0},
     {0, 0},
     {20, 30},
     {100, 50},
     {},
     {},
     {1, 1, 1},
     false,
     {20, 30, 100, 50},
     {10, 15, 50, 25}},
    {"TopRightCorner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-20, -30},
     {100, 50},
     {},
     {},
     {1, 1, 1},
     false,
     {960, 1840, 100, 50},
     {480, 1130, 50, 25}},
    {"FullStretch",
     {0, 0},
     {1, 1},
     {.5f, .5f},
     {0, 0},
     {0, 0},
     {},
     {},
     {1, 1, 1},
     false,
     {0, 0, 1080, 1920},
     {0, 0, 540, 1170}},
    {"StretchInset",
     {0, 0},
     {1, 1},
     {.5f, .5f},
     {0, 0},
     {0, 0},
     {10, 20},
     {-30, -40},
     {1, 1, 1},
     false,
     {10, 20, 1040, 1860},
     {5, 10, 520, 1140}},
    // A bar hanging from the top edge, 20 in from each side.
    {"TopBar",
     {0, 1},
     {1, 1},
     {.5f, 1},
     {0, -10},
     {-40, 80},
     {},
     {},
     {1, 1, 1},
     false,
     {20, 1830, 1040, 80},
     {10, 1125, 520, 40}},
    // Scale from the Transform grows the rectangle about its pivot.
    {"ScaledAboutPivot",
     {.5f, .5f},
     {.5f, .5f},
     {.5f, .5f},
     {0, 0},
     {100, 100},
     {},
     {},
     {2, 2, 1},
     false,
     {440, 860, 200, 200},
     {220, 535, 100, 100}},
    // The left half of the centred 200 × 100 box, pivot on its right edge.
    {"LeftHalfOfParent",
     {0, 0},
     {.5f, 1},
     {1, .5f},
     {0, 0},
     {0, 0},
     {},
     {},
     {1, 1, 1},
     true,
     {440, 910, 100, 100},
     {220, 560, 50, 50}},
};

class UiLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, PlacesRectAtBothScreenSizes) {
  const LayoutCase& c = GetParam();
  for (const bool tall : {false, true}) {
    testing::UiWorld ui(tall ? 540 : 1080, tall ? 1170 : 1920);
    RectTransform* first = ui.Box("First", {0, 0}, {200, 100});
    RectTransform* rt = ui.Rect(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size,
                                c.childOfFirst ? first : nullptr);
    if (c.offsetMin != Vector2::zero || c.offsetMax != Vector2::zero) {
      rt->SetOffsetMin(c.offsetMin);
      rt->SetOffsetMax(c.offsetMax);
    }
    rt->transform->SetLocalScale(c.scale);
    const Rect want = tall ? c.at540x1170 : c.at1080x1920;
    ExpectRect(rt->screenRect(), want,
               tall ? "540 x 1170, before the layout pass" : "1080 x 1920, before the layout pass");
    ui.Step();
    ExpectRect(rt->screenRect(), want, tall ? "540 x 1170" : "1080 x 1920");
    // The layout pass puts the pivot into the Transform: at the root, world is pixels.
    const Vector2 pivotPx = want.min() + Vector2::Scale(want.size(), c.pivot);
    EXPECT_NEAR(rt->transform->position().x, pivotPx.x, 0.01f);
    EXPECT_NEAR(rt->transform->position().y, pivotPx.y, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UiLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiLayoutTransform, WrittenPositionMovesRectAndStaysAnchored) {
  testing::UiWorld ui(1080, 1920);
  RectTransform* rt = ui.Rect("Badge", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50});
  ui.Step();
  // A tween or game code moving the object in world space (pixels here).
  rt->transform->SetPosition({1000, 1800, 0});
  ui.Step();
  EXPECT_NEAR(rt->anchoredPosition.x, -80.f, 0.01f);
  EXPECT_NEAR(rt->anchoredPosition.y, -120.f, 0.01f);
  ExpectRect(rt->screenRect(), {900, 1750, 100, 50}, "moved");
  // The window grows taller: the badge keeps its place relative to the top-right corner.
  Input::SetScreenSize(1080, 2340);
  ui.Step();
  ExpectRect(rt->screenRect(), {900, 2170, 100, 50}, "after resize");
}

TEST(UiLayoutTransform, RotationTurnsCornersAboutPivot) {
  testing::UiWorld ui(1080, 1920);
  RectTransform* rt = ui.Rect("Needle", {.5f, .5f}, {.5f, .5f}, {0, .5f}, {0, 0}, {200, 20});
  rt->transform->SetLocalEulerAngles({0, 0, 90});
  ui.Step();
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Pointing up from the screen centre: bottom-left corner of the rect is at (550, 960).
  EXPECT_NEAR(c[0].x, 550.f, 0.01f);
  EXPECT_NEAR(c[0].y, 960.f, 0.01f);
  EXPECT_NEAR(c[2].x, 530.f, 0.01f);
  EXPECT_NEAR(c[2].y, 1160.f, 0.01f);
  Vector2 local;
  ASSERT_TRUE(rt->ScreenPointToLocalPoint({540, 1100}, local));
  EXPECT_NEAR(local.x, 140.f, 0.01f);
  EXPECT_NEAR(local.y, 0.f, 0.01f);
}

struct ScaleCase {
  float match;
  int width, height;
  float scale;
};

TEST(UiCanvas, ScaleBlendsWidthAndHeightRatios) {
  // At 1080 x 2340 the width ratio is 1 and the height ratio 1.21875.
  const ScaleCase cases[] = {
      {0.f, 1080, 2340, 1.f}, {1.f, 1080, 2340, 1.21875f}, {0.5f, 1080, 2340, 1.10397f},
      {0.f, 540, 960, 0.5f},  {1.f, 720, 1920, 1.f},
  };
  for (const ScaleCase& c : cases) {
    testing::UiWorld ui(c.width, c.height);
    ui.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(ui.canvas->scale(), c.scale, 1e-4f) << c.match << " " << c.width;
    ui.Step();
    const Rect r = ui.root->rect();
    EXPECT_NEAR(r.width * c.scale, static_cast<float>(c.width), 0.01f);
    EXPECT_NEAR(r.height * c.scale, static_cast<float>(c.height), 0.01f);
  }
}

TEST(UiScreen, SafeAreaFollowsSimulatedInsets) {
  testing::TestWorld world;
  Input::SetScreenSize(1080, 2340);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 2340));
  const auto insets = Screen::ParseSafeAreaInsets("0, 132, 0,102");
  ASSERT_TRUE(insets.has_value());
  Screen::SetSimulatedSafeAreaInsets(*insets);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 102, 1080, 2106));
  Input::SetScreenSize(540, 1170);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 102, 540, 936));
  // A rectangle past the window is cut to it.
  Screen::SetSimulatedSafeArea({-10, 50, 600, 2000});
  EXPECT_EQ(Screen::safeArea(), Rect(0, 50, 540, 1120));
  Screen::ClearSimulatedSafeArea();
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 1170));
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,-2,3,4", "a,b,c,d", "1;2;3;4"})
    EXPECT_FALSE(Screen::ParseSafeAreaInsets(bad).has_value()) << bad;
}

}  // namespace
}  // namespace aegis
