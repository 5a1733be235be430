// The popup framework: deferred opening over a dimmed backdrop, the close paths and their
// timing, missing templates, the win sequence and the pre-placed windows.
#include <gtest/gtest.h>

#include <functional>

#include "config/ConfigHandler.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/GlobalParameters.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"
#include "ui/GameScreen.h"
#include "ui/PointerDown.h"
#include "ui/PopupsHandler.h"
#include "ui/WinPopup.h"
#include "ui/WindowController.h"

namespace aegis {

// Records the order of its set-up steps.
class ProbePopup : public Popup {
 public:
  // Shared by every ProbePopup and kept between tests, so SetUp clears it. Tests may add their own
  // marks, such as "opened", to place a callback among the set-up steps.
  inline static std::vector<std::string> log;
  BOOST_DESCRIBE_CLASS(ProbePopup, (Popup), (), (), ())

 protected:
  void OnAwake() override { log.push_back("awake"); }
  void OnStart() override { log.push_back("start"); }
};
// The templates below name this class in "$type", so it has to be registered before they can
// create it.
AEGIS_REGISTER_CLASS(ProbePopup);

namespace testing {
namespace {

class PopupTest : public ::testing::Test {
 protected:
  // Of the two templates written here, only "Animated" has an Animator with a "Close" state. Its
  // clip shrinks the popup from scale 1 to 0.5 in 0.3 s, and that length is the close wait the
  // timed tests measure against. Changing it shifts their step times.
  void SetUp() override {
    ProbePopup::log.clear();
    files.Write("Animations/PopupClose", R"({"$type": "AnimationClip",
        "transforms": [{"path": "", "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.3, "value": [0.5, 0.5, 1]}]}]})");
    files.Write("Animations/Popup", R"({"$type": "AnimatorController",
        "states": [{"name": "Idle"}, {"name": "Close", "clip": "@Animations/PopupClose"}]})");
    WritePopups(files, {{"Probe", R"({"name": "Probe", "components": [{"$type": "ProbePopup"}],
                                      "children": [{"name": "Card", "components": [{"$type": "Image"}]}]})"},
                        {"Animated", R"({"name": "Animated", "components": [{"$type": "ProbePopup"},
                                         {"$type": "Animator", "controller": "@Animations/Popup"}]})"}});
    LoadUi();
    closedToken = Popup::AnyClosed.Add([this](const std::string& n) { closed.push_back(n); });
  }
  void TearDown() override {
    // The event is static and its listener captures this, so it must go before the fixture does.
    Popup::AnyClosed.Remove(closedToken);
    // The time scale is global, and the slow-motion test leaves it at 0.1.
    Time::timeScale = 1.f;
  }

  // A fresh scene with only the screen (and its popup parent).
  void LoadUi() {
    // Tests that loop over cases call this again for each one, which replaces the old scene and
    // refreshes the screen pointer. The name "Ui" matters too: the scene-unload cases load it
    // again by that name.
    ASSERT_TRUE(LoadScene(files, "Ui", R"({"objects": [
        {"id": "canvas", "name": "Canvas", "components": [{"$type": "Canvas"}, {"$type": "GameScreen",
         "popupsParentToScale": "#popups"}],
         "children": [{"id": "popups", "name": "Popups", "components": [{"$type": "RectTransform",
                       "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]}]})"));
    screen = GameScreen::Instance.get();
    ASSERT_NE(screen, nullptr);
  }
  // Opens `name` with the long form and lets its opening frame run.
  Popup* OpenLong(const std::string& name, std::function<void()> onClose = nullptr) {
    // The three flags are, in order: the backdrop does not close the popup, the popup opens fast,
    // the backdrop stays clear. Opening is deferred, so without the step Top() would still give
    // the popup below, or null.
    screen->OpenPopup<Popup>(name, nullptr, std::move(onClose), false, false, false);
    world.Step();
    return Top();
  }

  // A plain pointer that is good only while the popup lives. Tests that check for its removal hold
  // a Ref, which turns false once the object is destroyed.
  Popup* Top() const {
    return screen->CurrentPopupsP.empty() ? nullptr : screen->CurrentPopupsP.back().get();
  }
  Image* Panel() const {
    return screen->CurrentPanels().empty() ? nullptr : screen->CurrentPanels().back().get();
  }
  // A press and release of the primary pointer at a screen point, through the event system.
  void Tap(Vector2 at) {
    // Press and release each get their own frame; set within one frame, the press would be
    // overwritten before the event system saw it.
    Input::SetScriptedPointer(at, true);
    world.Step();
    Input::SetScriptedPointer(at, false);
    world.Step();
  }
  Vector2 ScreenCentre() const {
    return Vector2(static_cast<float>(Input::screenWidth()) * 0.5f,
                   static_cast<float>(Input::screenHeight()) * 0.5f);
  }

  TestWorld world;
  TempAssets files;
  TempDataFolder data;
  GameScreen* screen = nullptr;
  Event<const std::string&>::Token closedToken = 0;
  std::vector<std::string> closed;
};

TEST_F(PopupTest, APopupOpensAFrameLaterAboveADimmingPanel) {
  // Over the frames, the request alone opens nothing, the first step gives "awake" and then the
  // callback, and the second gives "start" and onOpen. That gap is why a listener added after the
  // first step still hears onOpen.
  ProbePopup* seen = nullptr;
  screen->OpenPopup<ProbePopup>("Probe", false, [&](ProbePopup* p) {
    seen = p;
    ProbePopup::log.push_back("opened");
  });
  EXPECT_EQ(Top(), nullptr);
  world.Step();
  ASSERT_NE(Top(), nullptr);
  EXPECT_EQ(seen, Top());
  EXPECT_EQ(Top()->ParentScreen.get(), screen);
  EXPECT_EQ(ProbePopup::log, (std::vector<std::string>{"awake", "opened"}));
  int opens = 0;
  Top()->onOpen.AddListener([&] { ++opens; });
  world.Step();
  EXPECT_EQ(ProbePopup::log, (std::vector<std::string>{"awake", "opened", "start"}));
  EXPECT_EQ(opens, 1);

  Image* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetName(), "Panel");
  RectTransform* r = panel->GetComponent<RectTransform>();
  EXPECT_EQ(r->anchorMin, Vector2(0, 0));
  EXPECT_EQ(r->anchorMax, Vector2(1, 1));
  // The anchors stretch the panel with its parent, and the scale then enlarges it fivefold.
  EXPECT_EQ(panel->transform->localScale(), Vector3(5, 5, 1));
  Transform* parent = screen->popupsParentToScale->transform;
  EXPECT_EQ(panel->transform->parent(), parent);
  EXPECT_EQ(Top()->transform->parent(), parent);
  // The lower sibling index keeps the backdrop behind the popup it belongs to.
  EXPECT_LT(panel->transform->GetSiblingIndex(), Top()->transform->GetSiblingIndex());
  // Black, dimming to 0.3 over 0.2 s.
  EXPECT_GT(panel->color.a, 0.f);
  EXPECT_LT(panel->color.a, 0.3f);
  // The steps so far have only begun the dimming, hence the strict bounds above. Another 0.2 s
  // covers its whole length, so alpha must have settled at 0.3.
  world.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(panel->color.a, 0.3f);
  EXPECT_EQ(panel->color.r, 0.f);
}

TEST_F(PopupTest, ATapOnTheBackdropClosesThePopupUnlessItIsSkipped) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipBlackButton" : "backdrop closes");
    closed.clear();
    screen->OpenPopup<WinPopup>("WinPopup", skip, nullptr);
    world.Step(2);
    // A Ref, because in the first round the tap destroys the popup and the check after it would
    // otherwise read a dead pointer.
    const Ref<Popup> popup(Top());
    ASSERT_TRUE(popup);
    Tap(Vector2(5, 5));  // a corner: only the backdrop is there
    EXPECT_EQ(static_cast<bool>(popup), skip);
    EXPECT_EQ(closed.size(), skip ? 0u : 1u);
    // The skipped popup is still open here. It is closed only after the count of close events was
    // checked, since this close raises one too.
    if (skip) screen->CloseCurrentFast();
    world.Step();
  }
}

TEST_F(PopupTest, TheBackdropStaysClearWithSkipBlackField) {
  screen->OpenPopup<Popup>("WinPopup", nullptr, nullptr, false, false, true);
  // Longer than the 0.2 s dimming, so a panel that was going to darken would have done so. The
  // panel itself must still exist, only fully clear.
  world.StepSeconds(0.3f);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->color, Color(0, 0, 0, 0));
}

TEST_F(PopupTest, AnAnimatedPopupClosesAfterItsAnimationAndThePanelFadesAtOnce) {
  // Both requests are made in the same frame and must open in the order asked: the normal one at
  // index 0, the fast one at index 1 with its animator at speed 100.
  for (bool fast : {false, true})
    screen->OpenPopup<ProbePopup>("Animated", nullptr, nullptr, false, fast, false);
  world.Step();
  ASSERT_EQ(screen->CurrentPopupsP.size(), 2u);
  EXPECT_EQ(screen->CurrentPopupsP[0]->GetComponent<Animator>()->speed, 1.f);
  EXPECT_EQ(screen->CurrentPopupsP[1]->GetComponent<Animator>()->speed, 100.f);
  // Takes away the fast popup on top and leaves the normal one. The 0.3 s that follow let its
  // panel reach full dimming, so a lower alpha later can only come from the fade.
  screen->CloseCurrentFast();
  world.StepSeconds(0.3f);

  int calls = 0;
  Popup* popup = Top();
  popup->onClose.AddListener([&] { ++calls; });
  const Ref<Popup> handle(popup);
  const Ref<Image> panel(Panel());
  popup->Close();
  popup->Close();  // ignored
  EXPECT_EQ(popup->GetComponent<Animator>()->GetCurrentStateName(), "Close");
  // The popup and its panel leave the screen's lists during the Close call, although both objects
  // live on for their animation and fade.
  EXPECT_TRUE(screen->CurrentPopupsP.empty());
  EXPECT_TRUE(screen->CurrentPanels().empty());
  // Counted from Close: at 0.1 s the panel is partly faded, at 0.2 s it is gone while the popup
  // still waits, and at 0.32 s the 0.3 s wait is over, so the callback has run and the popup is
  // destroyed.
  world.StepSeconds(0.1f);
  ASSERT_TRUE(panel);
  EXPECT_LT(panel->color.a, 0.3f);
  world.StepSeconds(0.1f);
  EXPECT_FALSE(panel);  // gone after 0.15 s
  EXPECT_TRUE(handle);
  EXPECT_EQ(calls, 0);
  world.StepSeconds(0.12f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(handle);
}

TEST_F(PopupTest, FastCloseRemovesPopupAndPanelInOneFrameAndStillRaisesClose) {
  int calls = 0;
  screen->OpenPopup<ProbePopup>(
      "Animated", nullptr, [&] { ++calls; }, false, false, false);
  world.Step();
  const Ref<Popup> popup(Top());
  const Ref<Image> panel(Panel());
  // This template has a 0.3 s close clip, yet the callback and the close event come within the
  // call itself. Only the destruction of the two objects waits for the next step.
  screen->CloseCurrentFast();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(closed, std::vector<std::string>{"Animated"});
  world.Step();
  EXPECT_FALSE(popup);
  EXPECT_FALSE(panel);
}

TEST_F(PopupTest, AMissingPopupIsOneErrorLineAndTheLongFormStillCallsItsClose) {
  Log::Capture log;
  int calls = 0;
  // Three requests fail: two unknown names and one template of another kind. Each logs an error,
  // but only the two long forms passed a close callback, so calls ends at 2. The short form's last
  // argument is an open callback.
  screen->OpenPopup<Popup>(
      "Nope", nullptr, [&] { ++calls; }, false, false, false);
  screen->OpenPopup<Popup>("Nope either", false, nullptr);
  screen->OpenPopup<WinPopup>(
      "LosePopup", nullptr, [&] { ++calls; }, false, false, false);  // wrong kind
  // Even a failed request answers in the opening frame, not inside the OpenPopup call.
  EXPECT_EQ(calls, 0);
  world.Step();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Popup not found Nope"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Popup not found Nope either"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Popup not found LosePopup"));
  EXPECT_TRUE(screen->CurrentPanels().empty());
  // The test scene has no Image of its own, so one found here would be a stray backdrop.
  EXPECT_EQ(FindObjectOfType<Image>(), nullptr);
}

TEST_F(PopupTest, APopupWhoseScreenIsGoneStillClosesAndDestroysItself) {
  int calls = 0;
  screen->OpenPopup<WinPopup>(
      "WinPopup", nullptr, [&] { ++calls; }, true, false, false);
  world.Step();
  Popup* popup = Top();
  // Moved out from under the screen first; as its child, the popup would be destroyed along with
  // it.
  popup->transform->SetParent(nullptr);
  const Ref<Popup> handle(popup);
  Object::Destroy(screen->gameObject);
  world.Step();
  handle->Close();
  EXPECT_EQ(calls, 1);
  world.Step();
  EXPECT_FALSE(handle);
}

// Whoever waits on a long form's close (the start and win chains) must hear it once, whatever
// ends the wait early; only a scene unloading takes the waiting flow with it.
TEST_F(PopupTest, ALongFormsCloseCallbackRunsOnceWhateverCutsItsWaitShort) {
  struct Case {
    const char* what;
    bool closeFirst;  // the popup opened and began its animated close; else not yet opened
    // The popup is null in the rows that cut before the opening frame, so their functions may use
    // the screen only.
    void (*cut)(GameScreen* screen, Popup* popup);
    // One call is the rule. The two scene-unload rows override it with 0.
    int calls = 1;
  };
  const Case cases[] = {
      {"popup destroyed in its close wait", true,
       [](GameScreen*, Popup* p) { Object::Destroy(p->gameObject); }},
      {"popup deactivated in its close wait", true,
       [](GameScreen*, Popup* p) { p->gameObject->SetActive(false); }},
      {"screen destroyed with the popup in its close wait", true,
       [](GameScreen* s, Popup*) { Object::Destroy(s->gameObject); }},
      {"screen destroyed before the opening frame", false,
       [](GameScreen* s, Popup*) { Object::Destroy(s->gameObject); }},
      {"screen deactivated before the opening frame", false,
       [](GameScreen* s, Popup*) { s->gameObject->SetActive(false); }},
      {"screen disabled before the opening frame", false,
       [](GameScreen* s, Popup*) { s->SetEnabled(false); }},
      {"screen's parent destroyed before the opening frame", false,
       [](GameScreen* s, Popup*) {
         // The screen goes through its parent here, so it must also notice a destruction that was
         // not aimed at it directly.
         s->transform->SetParent(GameObject::Create("Holder")->transform);
         Object::Destroy(s->transform->parent()->gameObject);
       }},
      {"scene unloaded in the close wait", true,
       [](GameScreen*, Popup*) { SceneManager::LoadSceneNow("Ui"); }, 0},
      {"scene unloaded before the opening frame", false,
       [](GameScreen*, Popup*) { SceneManager::LoadSceneNow("Ui"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have destroyed or switched off the screen, so each one starts from a
    // new scene.
    LoadUi();
    Log::Capture log;
    int calls = 0;
    Popup* popup = nullptr;
    if (c.closeFirst) {
      popup = OpenLong("Animated", [&] { ++calls; });
      ASSERT_NE(popup, nullptr);
      popup->Close();
      // Stops 0.1 s into the 0.3 s close wait, so the cut lands while the callback is still owed.
      world.StepSeconds(0.1f);
    } else {
      screen->OpenPopup<Popup>(
          "Animated", nullptr, [&] { ++calls; }, false, false, false);
    }
    EXPECT_EQ(calls, 0);
    c.cut(screen, popup);
    // One step must be enough for the callback to arrive. The 0.5 s after it run past the normal
    // end of the wait, where a second call would show up.
    world.Step();
    EXPECT_EQ(calls, c.calls);
    world.StepSeconds(0.5f);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(PopupTest, AClosingPopupTakesItsOwnEntryAndPanelNeverAnothers) {
  struct Case {
    const char* what;
    void (*close)(Popup* lower, Popup* upper);
    bool lowerGoes;  // which popup leaves: the lower one, else the upper one
    int closeCalls;  // of the leaving one: destroyed without closing, it never closed
  };
  const Case cases[] = {
      {"the lower one closes", [](Popup* lower, Popup*) { lower->Close(); }, true, 1},
      {"the lower one closes fast", [](Popup* lower, Popup*) { lower->FastClose(); }, true, 1},
      {"the lower one is destroyed",
       [](Popup* lower, Popup*) { Object::Destroy(lower->gameObject); }, true, 0},
      {"the upper one closes, then closes fast",
       [](Popup*, Popup* upper) {
         // The fast close arrives during the animated close that the first call began. It must
         // neither raise the callback again nor take the lower popup's entry.
         upper->Close();
         upper->FastClose();
       },
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadUi();
    int lowerCalls = 0, upperCalls = 0;
    // The lower popup has no Animator and the upper one has a timed close. Panels are listed in
    // the same order as popups, so index 0 belongs to the lower one.
    Popup* lower = OpenLong("Probe", [&] { ++lowerCalls; });
    Popup* upper = OpenLong("Animated", [&] { ++upperCalls; });
    ASSERT_EQ(screen->CurrentPanels().size(), 2u);
    const Ref<Image> lowerPanel(screen->CurrentPanels()[0]);
    const Ref<Image> upperPanel(screen->CurrentPanels()[1]);
    const Ref<Popup> stays(c.lowerGoes ? upper : lower);
    const Ref<Image> staysPanel(c.lowerGoes ? upperPanel : lowerPanel);
    const Ref<Image> goesPanel(c.lowerGoes ? lowerPanel : upperPanel);

    c.close(lower, upper);
    // Outlasts the 0.2 s dimming, the 0.15 s fade and the 0.3 s close wait, so the checks see the
    // settled state.
    world.StepSeconds(0.5f);
    ASSERT_EQ(screen->CurrentPopupsP.size(), 1u);
    EXPECT_EQ(screen->CurrentPopupsP[0].get(), stays.get());
    ASSERT_EQ(screen->CurrentPanels().size(), 1u);
    EXPECT_EQ(screen->CurrentPanels()[0].get(), staysPanel.get());
    EXPECT_TRUE(staysPanel);
    // Full dimming shows that the remaining panel was not faded in place of the other one.
    EXPECT_FLOAT_EQ(staysPanel->color.a, 0.3f);
    EXPECT_FALSE(goesPanel);
    EXPECT_EQ(c.lowerGoes ? upperCalls : lowerCalls, 0);
    EXPECT_EQ(c.lowerGoes ? lowerCalls : upperCalls, c.closeCalls);
  }
}

// The tutorial slows the game to a tenth; a popup opened then still dims, animates, waits and
// fades in its real-time durations.
TEST_F(PopupTest, InSlowMotionAPopupOpensAndClosesInRealTime) {
  Time::timeScale = 0.1f;
  int calls = 0;
  Popup* popup = OpenLong("Animated", [&] { ++calls; });
  ASSERT_NE(popup, nullptr);
  const Ref<Image> panel(Panel());
  // On game time these 0.2 s would count as 0.02 s, a tenth of the dimming, and alpha would be far
  // below 0.3.
  world.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(panel->color.a, 0.3f);

  const Ref<Popup> handle(popup);
  popup->Close();
  world.StepSeconds(0.2f);
  EXPECT_FALSE(panel);                                 // faded over 0.15 s
  // At 0.2 s of the 0.3 s clip, a straight ramp from 1 to 0.5 stands near 0.67. Slowed to a tenth
  // it would still be near 0.97, so the 0.75 limit separates the two.
  EXPECT_LT(popup->transform->localScale().x, 0.75f);  // the "Close" clip runs on real time
  EXPECT_EQ(calls, 0);
  world.StepSeconds(0.12f);
  EXPECT_EQ(calls, 1);  // after the 0.3 s wait
  EXPECT_FALSE(handle);
}

TEST_F(PopupTest, LookupsFindTemplatesByNameAndKindAndTheFirstScreen) {
  // A lookup needs both the name and a fitting kind: "WinPopup" is found as WinPopup and as its
  // base Popup, while "LosePopup" asked for as WinPopup gives null.
  PopupsConfig* config = ConfigHandler::Popups();
  EXPECT_NE(PopupsHandler::GetPopup<WinPopup>(config, "WinPopup"), nullptr);
  EXPECT_NE(PopupsHandler::GetPopup<Popup>(config, "WinPopup"), nullptr);
  EXPECT_EQ(PopupsHandler::GetPopup<WinPopup>(config, "LosePopup"), nullptr);
  EXPECT_EQ(PopupsHandler::GetPopup<Popup>(config, "Missing"), nullptr);
  EXPECT_EQ(PopupsHandler::GetScreen(), screen);

  int calls = 0;
  // This form takes the backdrop flag before the close callback, unlike the screen's long form,
  // where the callback comes first.
  PopupsHandler::OpenPopup<WinPopup>("WinPopup", nullptr, true, [&] { ++calls; });
  world.Step();
  ASSERT_NE(Top(), nullptr);
  EXPECT_EQ(Panel()->GetComponent<PointerDown>(), nullptr);  // the backdrop does not close it
  // No step follows: this popup has no close wait, so its callback runs within the call.
  Top()->Close();
  EXPECT_EQ(calls, 1);
}

TEST_F(PopupTest, WindowsShowByNameAndCallTheirCloseOnDeactivate) {
  GameObject* host = GameObject::Create("Windows");
  WindowController* controller = host->AddComponent<WindowController>();
  GameObject* body = GameObject::Create("Body");
  body->SetActive(false);
  // The window is looked up by its object's name, "Fail", in the controller's list. Opening and
  // closing switch the separate body object, which starts inactive so that the change can be seen.
  WindowObject* window = GameObject::Create("Fail")->AddComponent<WindowObject>();
  window->body = body;
  controller->windows.emplace_back(window);
  WindowObject* shown = nullptr;
  int closes = 0;
  controller->OpenWindow<WindowObject>(
      "Fail", [&](WindowObject* w) { shown = w; }, [&] { ++closes; });
  EXPECT_EQ(shown, window);
  EXPECT_TRUE(body->activeSelf());
  window->Deactivate();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(body->activeSelf());
  Log::Capture log;
  // The list holds no window named "Win", so the request ends in a single error line.
  controller->OpenWindow<WindowObject>("Win", nullptr, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace testing
}  // namespace aegis
