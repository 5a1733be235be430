// The developer window, its handle, screenshots, the frame-rate label and safe-area fitting.
#include <gtest/gtest.h>

#include "config/ConfigHandler.h"
#include "config/GameConfig.h"
#include "devtools/CanvasHelper.h"
#include "devtools/DebugWindowHandle.h"
#include "devtools/DeveloperTools.h"
#include "devtools/FPSCounter.h"
#include "economy/CurrencyStorage.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestWorld.h"
#include "util/ExtendedMono.h"

namespace aegis::testing {
namespace {

// The year stands twice in the name, once glued to the "Screen" prefix and again at the head of
// the date. The last number is padded to four digits, so 7 gives 0007 and 999 gives 0999; month,
// day and time are padded to two.
TEST(DevTools, ScreenshotNameRule) {
  EXPECT_EQ(DeveloperTools::ScreenshotName(2025, 3, 15, 9, 4, 5, 7),
            "Screen20252025_03_15_09_04_05_0007.png");
  EXPECT_EQ(DeveloperTools::ScreenshotName(2026, 12, 31, 23, 59, 59, 999),
            "Screen20262026_12_31_23_59_59_0999.png");
}

TEST(DevTools, ScreenshotsHaveUniqueNamesAndRestoreWhatTheyHid) {
  TestWorld world;
  Log::Capture log;
  // No game runs: captured at once, nothing hidden.
  GameObject* hud = GameObject::Create("Handle");
  hud->SetTag(DeveloperTools::TagToIgnore);
  const std::string a = DeveloperTools::TakeScreenshot(false);
  const std::string b = DeveloperTools::TakeScreenshot(true);
  // Two captures in a row must not share a name, or the later picture would replace the earlier
  // one.
  EXPECT_NE(a, b);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Screen capture: "));
}

TEST(DevTools, CaptureHidesTaggedObjectsForOneFrameAndShowsOnlyThoseAgain) {
  TestWorld world;
  GameObject* tagged = GameObject::Create("Overlay");
  tagged->SetTag(DeveloperTools::TagToIgnore);
  GameObject* asleep = GameObject::Create("Asleep");
  asleep->SetTag(DeveloperTools::TagToIgnore);
  asleep->SetActive(false);  // already off: must stay off
  GameObject* other = GameObject::Create("Scene");
  auto* host = GameObject::Create("Game")->AddComponent<ExtendedMono>();
  // The hiding happens inside this call, before a frame is stepped. Showing the objects again
  // waits for the frame, which is why the host has to be a live component.
  DeveloperTools::HideAndCapture(host, "shot.png");
  EXPECT_FALSE(tagged->activeSelf());
  EXPECT_TRUE(other->activeSelf());
  world.Step();
  EXPECT_TRUE(tagged->activeSelf());
  EXPECT_FALSE(asleep->activeSelf());

  // Cut short: the host goes before the frame ends; what it hid comes back all the same.
  DeveloperTools::HideAndCapture(host, "shot.png");
  // An ASSERT, because if nothing had been hidden here, the check after the destroy would pass
  // without proving anything.
  ASSERT_FALSE(tagged->activeSelf());
  Object::DestroyImmediate(host->gameObject);
  EXPECT_TRUE(tagged->activeSelf());
  EXPECT_FALSE(asleep->activeSelf());
}

// A developer window and its handle wired up by hand, made anew inside a test. The world is
// declared first, so it exists before the files and objects and is destroyed last.
struct Window {
  TestWorld world;
  TempAssets files;
  DebugWindow* window = nullptr;
  DebugWindowHandle* handle = nullptr;
  Window() {
    files.Write("Configs/GameConfig", R"({"$type": "GameConfig"})");
    GameObject* w = GameObject::Create("Developer Window");
    // Kept inactive while the button and the toggle are attached, so that both fields are filled
    // by the time the window wakes.
    w->SetActive(false);
    window = w->AddComponent<DebugWindow>();
    window->_nextLevelButton = GameObject::Create("Next", w->transform)->AddComponent<Button>();
    window->_godModeToggle = GameObject::Create("God", w->transform)->AddComponent<Toggle>();
    w->SetActive(true);  // wakes, and switches itself off (_disableOnAwake)
    GameObject* h = GameObject::Create("Handle");
    h->AddComponent<CanvasGroup>();
    handle = h->AddComponent<DebugWindowHandle>();
    handle->_window = window;
    world.Step();
  }
  // The count is the position in a click series: Click(3) sends one event, the third click, and
  // not three events.
  void Click(int count) {
    PointerEventData e;
    e.clickCount = count;
    handle->OnPointerClick(e);
  }
  bool Open() const { return window->gameObject->activeSelf(); }
  // The handle object stays active throughout; whether it can be seen is told by the alpha of its
  // CanvasGroup, 1 with the window open and 0 with it closed.
  float Opacity() const { return handle->GetComponent<CanvasGroup>()->alpha; }
};

TEST(DevTools, HandleOpensOnTheThirdClickOfASeriesAndClosesOnOne) {
  Window w;
  EXPECT_FALSE(w.Open()) << "hidden on creation";
  EXPECT_EQ(w.Opacity(), 0.f);
  // (clicks in the series, open before) → open after
  struct Case {
    int clicks;
    bool openBefore, openAfter;
  } cases[] = {
      {1, false, false}, {2, false, false}, {3, false, true}, {1, true, false}, {4, false, true}};
  for (const Case& c : cases) {
    // Sets the starting state past the handle, so a case doesn't depend on the one before. From
    // closed, 2 clicks change nothing while 3 and 4 open; from open, a single click closes.
    w.window->gameObject->SetActive(c.openBefore);
    w.Click(c.clicks);
    EXPECT_EQ(w.Open(), c.openAfter) << c.clicks << " clicks";
    EXPECT_EQ(w.Opacity(), c.openAfter ? 1.f : 0.f);
  }
}

TEST(DevTools, WindowSwitchesGodModeAddsCoinsAndDropsItsListeners) {
  Window w;
  Prefs::Close();  // an empty store in memory
  // Changed after the window first woke in Window(), so the toggle can show it only by reading the
  // config when the window is opened again.
  ConfigHandler::Main()->player.godMode = true;
  w.window->gameObject->SetActive(true);
  Toggle* god = w.window->_godModeToggle.get();
  EXPECT_TRUE(god->isOn) << "the switch shows the current mode";
  god->SetIsOn(false);
  EXPECT_FALSE(ConfigHandler::Main()->player.godMode);
  // One and not two: the window was already woken and switched off once in Window(), and that
  // round must not leave a second listener behind.
  EXPECT_EQ(w.window->_nextLevelButton->onClick.listenerCount(), 1u);
  w.window->IncreaseScore(100);
  w.window->IncreaseScore(25);
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 125.0);
  w.window->gameObject->SetActive(false);
  EXPECT_EQ(w.window->_nextLevelButton->onClick.listenerCount(), 0u);
  // The toggle was left off above, so this is a real change that a remaining listener would carry
  // into the config.
  god->SetIsOn(true);
  EXPECT_FALSE(ConfigHandler::Main()->player.godMode) << "no listener while closed";
  w.window->_nextLevelButton->Press();  // no controller: nothing happens
}

// Fractions are cut, not rounded: 59.7 reads 59. In floats 1 / (1 / 60) comes out just under 60
// and must still read 60, so a bare cut of the quotient is not enough. A zero or negative frame
// time gives an empty text.
TEST(DevTools, FrameRateText) {
  struct Case {
    float dt;
    const char* text;
  } cases[] = {
      {1.f / 59.7f, "FPS: 59"}, {1.f / 60.f, "FPS: 60"}, {0.5f, "FPS: 2"}, {0.f, ""}, {-1.f, ""}};
  for (const Case& c : cases) EXPECT_EQ(FPSCounter::FormatFps(c.dt), c.text) << c.dt;
}

TEST(DevTools, SafeAreaAnchors) {
  // A 1080 × 2340 screen with a 90-pixel notch on top and 60 at the bottom.
  const auto [min, max] =
      CanvasHelper::SafeAnchors(Rect(0.f, 60.f, 1080.f, 2190.f), {1080.f, 2340.f});
  // The rectangle is measured from the bottom: it starts at 60 and ends at 60 + 2190 = 2250, which
  // leaves the 90 pixels of the notch above it.
  EXPECT_NEAR(min.x, 0.f, 1e-6f);
  EXPECT_NEAR(min.y, 60.f / 2340.f, 1e-6f);
  EXPECT_NEAR(max.x, 1.f, 1e-6f);
  EXPECT_NEAR(max.y, 2250.f / 2340.f, 1e-6f);
  // A screen without a size falls back to the full anchors, 0 to 1, instead of dividing by zero.
  const auto [zmin, zmax] = CanvasHelper::SafeAnchors(Rect(0.f, 0.f, 10.f, 10.f), {0.f, 0.f});
  EXPECT_EQ(zmin, Vector2::zero);
  EXPECT_EQ(zmax, Vector2::one);
}

TEST(DevTools, CanvasHelperFitsItsPanelsAndLeavesTheList) {
  TestWorld world;
  // The second inset is the top and the fourth the bottom, as the anchors checked below show. They
  // must be set before the helper's first frame.
  Screen::SetSimulatedSafeAreaInsets({0.f, 100.f, 0.f, 50.f});
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->SetActive(false);
  auto* canvas = canvasGo->AddComponent<Canvas>();
  GameObject* safe = GameObject::Create("Safe", canvasGo->transform);
  GameObject* up = GameObject::Create("Up", canvasGo->transform);
  auto* helper = canvasGo->AddComponent<CanvasHelper>();
  helper->canvas = canvas;
  helper->safeAreaTransform = RectTransform::Of(safe);
  helper->upPanel = RectTransform::Of(up);
  canvasGo->SetActive(true);
  world.Step();
  // The insets are shared state, so they are cleared as soon as the step has fitted the panels. No
  // step follows before the checks, and the anchors keep the fitted values.
  Screen::ClearSimulatedSafeArea();
  const float h = static_cast<float>(Screen::height());
  RectTransform* s = helper->safeAreaTransform.get();
  EXPECT_NEAR(s->anchorMin.y, 50.f / h, 1e-4f);
  EXPECT_NEAR(s->anchorMax.y, (h - 100.f) / h, 1e-4f);
  // The upper panel fills the strip beside the notch: it begins where the safe area ends and
  // reaches the top edge.
  EXPECT_NEAR(helper->upPanel->anchorMin.y, s->anchorMax.y, 1e-6f);
  EXPECT_EQ(helper->upPanel->anchorMax, Vector2::one);
  EXPECT_EQ(CanvasHelper::helpers.back().get(), helper);
  Object::DestroyImmediate(canvasGo);
  // The helper is gone by now, so its pointer is compared as an address and not followed.
  for (const Ref<CanvasHelper>& r : CanvasHelper::helpers) EXPECT_NE(r.get(), helper);
}

}  // namespace
}  // namespace aegis::testing
