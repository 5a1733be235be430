// Controls driven by the pointer: toggles raise once per change, sliders follow presses and
// drags along their track, joysticks report a clamped direction, and the data fixture's button
// and toggle reach their bound operations.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEventProbe.h"

namespace aegis {
namespace {

class UiControls : public ::testing::Test {
 protected:
  testing::UiWorld ui{1080, 1920};
};

TEST_F(UiControls, ToggleRaisesOncePerChange) {
  RectTransform* rt = ui.Box("Toggle", {0, 0}, {100, 100});
  ui.Add<Image>(rt);
  Toggle* toggle = ui.Add<Toggle>(rt);
  RectTransform* check = ui.Box("Check", {0, 0}, {60, 60}, rt);
  toggle->graphic = ui.Add<Image>(check);
  std::vector<bool> raised;
  toggle->onValueChanged.AddListener([&](bool v) { raised.push_back(v); });
  ui.Step();
  EXPECT_EQ(toggle->graphic->_visibility, 1.f);

  ui.Click(ui.Screen({0, 0}));
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(raised, std::vector<bool>{false});
  EXPECT_EQ(toggle->graphic->_visibility, 0.f);
  toggle->SetIsOn(false);  // no change, no event
  toggle->SetIsOnWithoutNotify(true);
  ui.Click(ui.Screen({0, 0}));
  ui.Click(ui.Screen({0, 0}));
  EXPECT_EQ(raised, (std::vector<bool>{false, false, true}));
  // Held for several frames and released: still one click.
  ui.Press(ui.Screen({0, 0}));
  ui.Step(5);
  ui.Release(ui.Screen({0, 0}));
  EXPECT_EQ(raised.size(), 4u);
  toggle->interactable = false;
  ui.Click(ui.Screen({0, 0}));
  EXPECT_EQ(raised.size(), 4u);
}

TEST_F(UiControls, SliderFollowsPressAndDragAlongItsTrack) {
  RectTransform* rt = ui.Box("Slider", {0, 0}, {800, 40});
  ui.Add<Image>(rt);
  RectTransform* fill = ui.Rect("Fill", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, rt);
  ui.Add<Image>(fill)->raycastTarget = false;
  Slider* slider = ui.Add<Slider>(rt);
  slider->fillRect = fill;
  slider->minValue = 0;
  slider->maxValue = 10;
  std::vector<float> raised;
  slider->onValueChanged.AddListener([&](float v) { raised.push_back(v); });
  ui.Step();

  ui.Press(ui.Screen({-200, 0}));  // a quarter along
  EXPECT_NEAR(slider->value, 2.5f, 1e-4f);
  ui.MoveHeld(ui.Screen({200, 5}));
  EXPECT_NEAR(slider->value, 7.5f, 1e-4f);
  ui.MoveHeld(ui.Screen({900, 0}));  // past the end
  ui.Release(ui.Screen({900, 0}));
  EXPECT_EQ(slider->value, 10.f);
  EXPECT_EQ(raised.size(), 3u);
  // The fill spans from the start to the value.
  ui.Step();
  EXPECT_NEAR(fill->screenRect().width, 800.f, 0.01f);
  slider->wholeNumbers = true;
  slider->SetValue(3.4f);
  EXPECT_EQ(slider->value, 3.f);
  slider->SetValue(3.f);
  EXPECT_EQ(raised, (std::vector<float>{2.5f, 7.5f, 10.f, 3.f}));
  ui.Step();
  EXPECT_NEAR(fill->screenRect().width, 240.f, 0.01f);
}

TEST_F(UiControls, JoystickDirectionIsClampedAndReleasedToZero) {
  RectTransform* area = ui.Box("Area", {0, -500}, {600, 600});
  ui.Add<Image>(area);
  Joystick* joy = ui.Add<Joystick>(area);
  RectTransform* bg = ui.Box("Background", {0, 0}, {300, 300}, area);
  RectTransform* handle = ui.Box("Handle", {0, 0}, {100, 100}, bg);
  joy->background = bg;
  joy->handle = handle;
  joy->deadZone = 0.1f;
  ui.Step();
  const Vector2 centre = ui.Screen({0, -500});
  struct Move {
    Vector2 offset;  // canvas units from the centre
    Vector2 direction;
  };
  const Move moves[] = {
      {{75, 0}, {0.5f, 0}}, {{0, -150}, {0, -1}},
      {{300, 0}, {1, 0}},   {{300, 300}, {0.70711f, 0.70711f}},
      {{10, 0}, {0, 0}},  // inside the dead zone
  };
  ui.Press(centre);
  EXPECT_EQ(joy->Direction(), Vector2::zero);
  for (const Move& m : moves) {
    ui.MoveHeld(centre + m.offset);
    EXPECT_NEAR(joy->Horizontal(), m.direction.x, 1e-4f) << m.offset;
    EXPECT_NEAR(joy->Vertical(), m.direction.y, 1e-4f) << m.offset;
  }
  ui.MoveHeld(centre + Vector2(0, 300));
  EXPECT_NEAR(handle->anchoredPosition.y, 150.f, 1e-3f);  // one background radius
  ui.Release(centre + Vector2(0, 300));
  EXPECT_EQ(joy->Direction(), Vector2::zero);
  EXPECT_EQ(handle->anchoredPosition, Vector2::zero);
}

// The data fixture as a player meets it: a headless run of the scene, clicked where its
// controls are drawn.
TEST(UiFixtureScene, ButtonAndToggleReachTheirBoundOperations) {
  testing::TestWorld world;
  Input::SetScreenSize(540, 960);
  SceneLoader::Install();
  ASSERT_TRUE(SceneManager::LoadSceneNow("UiFixture"));
  world.Step(2);
  auto* button = FindObjectOfType<Button>();
  auto* toggle = FindObjectOfType<Toggle>();
  ASSERT_NE(button, nullptr);
  ASSERT_NE(toggle, nullptr);
  std::vector<UiEventProbe*> probes = FindObjectsOfType<UiEventProbe>();
  ASSERT_EQ(probes.size(), 3u);
  auto click = [&](Component* c) {
    const Vector2 at = c->GetComponent<RectTransform>()->screenRect().center();
    Input::SetScriptedPointer(at, true);
    world.Step();
    Input::SetScriptedPointer(at, false);
    world.Step();
  };
  click(button);
  click(toggle);
  click(toggle);
  EXPECT_EQ(probes[0]->count(), 1);
  EXPECT_EQ(probes[1]->count(), 2);
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(probes[0]->label->text, "Button clicked #1");
  EXPECT_EQ(probes[1]->label->text, "Toggle changed #2: true");
  // The panel behind the controls is a raycast target too: the world sees no press there.
  Input::SetScriptedPointer({270, 480}, false);
  world.Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
}  // namespace aegis
