// What the overlay is asked to draw: hierarchy order, batching of plain quads with text, group
// opacity, masks as scissors, and world-space canvases seen through their camera.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/UiDrawList.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace aegis {
namespace {

UiDrawList Build() {
  ui_detail::UiSystem::Refresh();
  UiDrawList list;
  ui_detail::UiSystem::BuildDrawList(list);
  return list;
}

// The colour of the first vertex whose position is inside `r` (pixels), drawn last.
const UiVertex* TopVertexIn(const UiDrawList& list, const Rect& r) {
  const UiVertex* found = nullptr;
  for (const UiVertex& v : list.vertices)
    if (v.x >= r.xMin() && v.x <= r.xMax() && v.y >= r.yMin() && v.y <= r.yMax()) found = &v;
  return found;
}

TEST(UiDraw, BatchesInHierarchyOrderAndAppliesGroupAlpha) {
  testing::UiWorld ui;
  RectTransform* back = ui.Box("Back", {0, 0}, {400, 400});
  ui.Add<Image>(back)->color = Color::red;
  RectTransform* label = ui.Box("Label", {0, 0}, {400, 100}, back);
  ui.Add<Text>(label)->text = "Щит";
  RectTransform* front = ui.Box("Front", {0, 300}, {100, 100});
  ui.Add<Image>(front)->color = Color::blue;
  ui.Step();
  UiDrawList list = Build();
  // Red quad, three glyphs, blue quad: the plain quads borrow the glyph atlas, so one draw.
  EXPECT_EQ(list.vertices.size(), 5u * 4u);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_TRUE(list.commands[0].glyphAtlas);
  EXPECT_EQ(list.vertices[0].r, 255);
  EXPECT_EQ(list.vertices.back().b, 255);

  // A group at 40 % over the back panel fades it and its label, not the front quad.
  CanvasGroup* g = ui.Add<CanvasGroup>(back);
  g->alpha = 0.4f;
  ui.Step();
  list = Build();
  EXPECT_EQ(list.vertices[0].a, 102);
  EXPECT_EQ(list.vertices.back().a, 255);
  // Fully transparent subtrees are not drawn at all.
  g->alpha = 0.f;
  ui.Step();
  EXPECT_EQ(Build().vertices.size(), 4u);
}

TEST(UiDraw, MaskClipsDrawingAndPointer) {
  testing::UiWorld ui;
  RectTransform* mask = ui.Box("Mask", {0, 0}, {200, 200});
  ui.Add<RectMask2D>(mask);
  RectTransform* content = ui.Box("Content", {150, 0}, {300, 100}, mask);
  ui.Add<Image>(content);
  ui.Step();
  const UiDrawList list = Build();
  ASSERT_EQ(list.commands.size(), 1u);
  const UiDrawCommand& c = list.commands[0];
  EXPECT_TRUE(c.clip);
  EXPECT_EQ(c.clipX, 440);
  EXPECT_EQ(c.clipY, 860);
  EXPECT_EQ(c.clipWidth, 200);
  EXPECT_EQ(c.clipHeight, 200);
  // The content sticks out to the right of the mask: there the pointer does not find it.
  EXPECT_NE(EventSystem::RaycastTop(ui.Screen({90, 0})), nullptr);
  EXPECT_EQ(EventSystem::RaycastTop(ui.Screen({200, 0})), nullptr);
}

TEST(UiDraw, WorldSpaceCanvasIsSeenThroughItsCamera) {
  testing::UiWorld ui(1080, 1920);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->fieldOfView = 60.f;
  GameObject* go = GameObject::Create("Label Canvas");
  go->transform->SetPosition({0, 0, 10});
  go->transform->SetLocalScale({0.01f, 0.01f, 0.01f});
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  RectTransform* root = RectTransform::Of(go);
  root->sizeDelta = {200, 100};  // 2 × 1 world units
  RectTransform* face = ui.Rect("Face", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, root);
  ui.Add<Image>(face);
  int clicks = 0;
  ui.Add<Button>(face)->onClick.AddListener([&] { ++clicks; });
  ui.Step();

  // 10 units ahead with a 60° vertical view, one unit spans 960 / (10 tan 30°) pixels.
  const float k = 960.f / (10.f * std::tan(30.f * Mathf::Deg2Rad));
  Vector2 c[4];
  face->GetScreenCorners(c);
  EXPECT_NEAR(c[2].x, 540.f + 1.f * k, 0.05f);
  EXPECT_NEAR(c[2].y, 960.f + 0.5f * k, 0.05f);
  const UiDrawList list = Build();
  const UiVertex* v = TopVertexIn(list, Rect::MinMaxRect(700, 1040, 720, 1050));
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(v->x, 540.f + k, 0.05f);
  // Pointer hits follow the projection.
  EXPECT_EQ(EventSystem::RaycastTop({540.f + 0.9f * k, 960.f}), face->gameObject);
  EXPECT_EQ(EventSystem::RaycastTop({540.f + 1.1f * k, 960.f}), nullptr);
  ui.Click({600, 1000});
  EXPECT_EQ(clicks, 1);
}

TEST(UiDraw, TweensFadeGroupsAndFillImages) {
  testing::UiWorld ui;
  RectTransform* rt = ui.Box("Bar", {0, 0}, {400, 40});
  Image* bar = ui.Add<Image>(rt);
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.f;
  CanvasGroup* group = ui.Add<CanvasGroup>(rt);
  Tweens::FillAmount(bar, 0.5f, 0.5f);
  Tweens::Fade(group, 0.25f, 0.5f);
  Tweens::Fade(bar, 0.5f, 0.5f);
  ui.world.StepSeconds(1.f);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 1e-4f);
  EXPECT_NEAR(group->alpha, 0.25f, 1e-4f);
  EXPECT_NEAR(bar->color.a, 0.5f, 1e-4f);
  const UiDrawList list = Build();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_NEAR(list.vertices[2].x - list.vertices[0].x, 200.f, 0.01f);
  EXPECT_EQ(list.vertices[0].a, 32);  // 0.5 × 0.25
}

}  // namespace
}  // namespace aegis
