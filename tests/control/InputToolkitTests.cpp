// The input providers, readers and commands against scripted pointer and key input.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "control/InputProviders.h"
#include "control/InputReaders.h"
#include "game/GameLogic.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/UiTestSupport.h"

namespace aegis {
namespace {

// A running level (no catalogue, no screen: the controller starts at once), a configured
// sensitivity and control type, a camera looking along z.
struct Lab {
  // Members are destroyed in reverse order, so the UI world goes down while the temporary assets
  // and the log capture still exist.
  testing::TempAssets assets;
  Log::Capture quiet;
  testing::UiWorld ui{1080, 1920};
  GameLogic* game = nullptr;
  Camera* camera = nullptr;

  explicit Lab(float sensitivity = 1.f, const char* type = "LeftRigthSwipe") {
    // The config is written before any object is created, so the level and the providers can only
    // ever see these values. std::to_string prints a float with six decimals, so 2 becomes
    // 2.000000, which is still valid JSON.
    assets.Write("Configs/GameConfig", R"({"$type": "GameConfig", "control": {"sensetivity": )" +
                                           std::to_string(sensitivity) + R"(, "type": ")" + type +
                                           R"("}})");
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    game = GameObject::Create("Game")->AddComponent<GameLogic>();
    // One step lets the new level start before a test adds its provider or reader.
    ui.Step();
  }
  template <class T>
  T* Make() {
    return GameObject::Create("Input")->AddComponent<T>();
  }
  // One frame with the pointer at `p`, held or not; returns what `read` says after it.
  void Frame(Vector2 p, bool held) {
    // The pointer is set before the step, so the frame that follows is the one that sees it. What
    // a test reads afterwards is the state at the end of that frame.
    Input::SetScriptedPointer(p, held);
    ui.Step();
  }
};

// The press frame gives 1. The loop reads before it steps, so its first entry is the release
// frame, already at 2. The climb to 6 shows that letting go does not cut the impulse short.
TEST(InputToolkit, ATapRaisesTheValueForAboutSixFramesThenDropsIt) {
  Lab lab;
  auto* tap = lab.Make<TapInputProvider>();
  std::vector<float> values;
  lab.Frame({500.f, 500.f}, true);
  values.push_back(tap->Value());
  EXPECT_TRUE(tap->IsPointerDown());
  lab.Frame({500.f, 500.f}, false);
  for (int i = 0; i < 8; ++i) {
    values.push_back(tap->Value());
    lab.ui.Step();
  }
  // 1 a frame for 0.1 s at 60 frames a second, then 0.
  EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0, 0}));
  EXPECT_FALSE(tap->IsPointerDown());
}

// Covers the two ways a level is not running, paused and won, with a fresh world for each.
TEST(InputToolkit, NothingIsPublishedWhileTheLevelIsNotRunning) {
  for (bool paused : {true, false}) {
    Lab lab;
    auto* tap = lab.Make<TapInputProvider>();
    if (paused)
      lab.game->IsPaused = true;
    else
      lab.game->LevelWin();  // ended: not started any more
    lab.Frame({500.f, 500.f}, true);
    lab.Frame({500.f, 500.f}, false);
    EXPECT_EQ(tap->Value(), 0.f) << paused;
    // This matters only to the paused case; the won level stays ended. The pointer is already up
    // by now, so a value appearing in the next three steps could only come from a press remembered
    // from before.
    lab.game->IsPaused = false;
    lab.ui.Step(3);
    EXPECT_EQ(tap->Value(), 0.f) << "the press was lost";
  }
}

// Sensitivity 2 scales every impulse, so the press gives 2 and an early release adds 2 more. Ten
// further frames are about 0.17 s, longer than the impulse lasts, and the value is back at 0.
TEST(InputToolkit, AShortHoldTapsTwiceALongOneGrowsUntilRelease) {
  Lab lab(2.f);
  auto* hold = lab.Make<HoldInputProvider>();
  lab.Frame({500.f, 500.f}, true);
  EXPECT_EQ(hold->Value(), 2.f);
  lab.Frame({500.f, 500.f}, false);  // released before 0.1 s: a second impulse on top
  EXPECT_EQ(hold->Value(), 4.f);
  lab.ui.Step(10);
  EXPECT_EQ(hold->Value(), 0.f);

  lab.Frame({500.f, 500.f}, true);
  for (int i = 0; i < 30; ++i) lab.Frame({500.f, 500.f}, true);
  EXPECT_TRUE(hold->IsHeld());
  // By now the finger has been down for about half a second, well past the short-hold limit.
  // Taking a baseline here leaves the opening frames out, so the next 30 frames measure growth
  // alone: 30 × 2 = 60.
  const float half = hold->Value();
  for (int i = 0; i < 30; ++i) lab.Frame({500.f, 500.f}, true);
  EXPECT_NEAR(hold->Value() - half, 60.f, 0.01f) << "sensitivity 2 × 1 a frame";
  // After a long hold the release clears the value in the same frame, with no second impulse as
  // after a short one.
  lab.Frame({500.f, 500.f}, false);
  EXPECT_EQ(hold->Value(), 0.f);
  EXPECT_FALSE(hold->IsHeld());
}

TEST(InputToolkit, ASwipeGivesTheVerticalSpeedWithinItsLimit) {
  Lab lab;
  auto* swipe = lab.Make<SwipeInputProvider>();
  // The press frame has no earlier position to compare with, so touching down far from the last
  // pointer position must not read as speed.
  lab.Frame({540.f, 900.f}, true);
  EXPECT_NEAR(swipe->Value(), 0.f, 1e-3f);
  lab.Frame({540.f, 902.f}, true);  // a small step up
  EXPECT_GT(swipe->Value(), 0.f);
  EXPECT_LT(swipe->Value(), 30.f);
  // The jump is 798 pixels up, and the next one 1500 down. Both end exactly on the limit, which is
  // why these compare with EXPECT_EQ, while the 2-pixel step above must stay strictly inside it.
  lab.Frame({540.f, 1700.f}, true);  // far in one frame: capped
  EXPECT_EQ(swipe->Value(), 30.f);
  lab.Frame({540.f, 200.f}, true);
  EXPECT_EQ(swipe->Value(), -30.f);
  lab.Frame({540.f, 200.f}, false);
  EXPECT_EQ(swipe->Value(), 0.f);
  EXPECT_FALSE(swipe->IsPointerDown());
}

TEST(InputToolkit, TorsionReadsTheJoystickWhilePressed) {
  Lab lab(0.5f);
  RectTransform* area = lab.ui.Box("Area", {0, -500}, {600, 600});
  lab.ui.Add<Image>(area);
  Joystick* joy = lab.ui.Add<Joystick>(area);
  RectTransform* bg = lab.ui.Box("Background", {0, 0}, {300, 300}, area);
  joy->background = bg;
  joy->handle = lab.ui.Box("Handle", {0, 0}, {100, 100}, bg);
  auto* torsion = lab.Make<TorsionInputProvider>();
  torsion->_joystick = joy;
  torsion->_directions = {1.f, -1.f};
  const Vector2 centre = lab.ui.Screen({0, -500});
  lab.Frame(centre, true);
  // Subtracting two converted points leaves only the offset in screen units. The drag of (150,
  // 150) is about 212 long, beyond the background's half width of 150, so the stick counts as
  // fully pushed: 0.70711 on each axis. Sensitivity 0.5 and the directions (1, -1) then give about
  // 0.354 and -0.354.
  lab.Frame(centre + lab.ui.Screen({150, 150}) - lab.ui.Screen({0, 0}), true);
  lab.ui.Step();
  EXPECT_NEAR(torsion->Value().x, 0.5f * 0.70711f, 1e-3f);
  EXPECT_NEAR(torsion->Value().y, -0.5f * 0.70711f, 1e-3f);
  lab.Frame(centre, false);
  EXPECT_EQ(torsion->Value(), Vector2::zero);
}

TEST(InputToolkit, KeysExecuteTheirCommandsAndQuickLandNone) {
  Lab lab;
  auto* keys = lab.Make<KeyInputReader>();
  auto left = std::make_shared<RotateCommand>(-15.f), right = std::make_shared<RotateCommand>(15.f);
  std::vector<float> turned;
  left->Executed.Add([&](float a) { turned.push_back(a); });
  right->Executed.Add([&](float a) { turned.push_back(a); });
  keys->RotateLeftCommand = left;
  keys->RotateRightCommand = right;
  keys->PauseResumeCommand = std::make_shared<PauseResumeCommand>();
  lab.ui.Step();
  // Each key is down for one frame and up for the next, so every press counts as a new one.
  // DownArrow has no command here and must leave no trace in the list of turns.
  for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::Space}) {
    Input::SetScriptedKey(k, true);
    lab.ui.Step();
    Input::SetScriptedKey(k, false);
    lab.ui.Step();
  }
  EXPECT_EQ(turned, (std::vector<float>{-15.f, 15.f}));
  EXPECT_TRUE(lab.game->IsPaused) << "space toggled the pause";
}

TEST(InputToolkit, ADoubleTapWithinTheTimeTogglesThePause) {
  const struct {
    int framesApart;  // at 60 frames a second
    bool toggles;
  } cases[] = {{9, true}, {15, false}};  // 0.15 s and 0.25 s
  for (const auto& c : cases) {
    Lab lab;
    auto* touch = lab.Make<TouchInputReader>();
    touch->PauseResumeCommand = std::make_shared<PauseResumeCommand>();
    // The wait is longer than either gap tested, so the first press cannot pair with anything from
    // the start of the level.
    lab.ui.world.StepSeconds(0.5f);
    lab.Frame({100.f, 100.f}, true);
    lab.Frame({100.f, 100.f}, false);
    // The press and release frames already account for two of the frames between the presses: for
    // 9 that is 1 + 1 + 7 steps. The accepted time therefore lies somewhere between 0.15 s and
    // 0.25 s.
    lab.ui.Step(c.framesApart - 2);
    // The second tap lands 20 pixels away and still counts as part of the pair.
    lab.Frame({120.f, 100.f}, true);
    EXPECT_EQ(lab.game->IsPaused, c.toggles) << c.framesApart;
    EXPECT_EQ(touch->LastPosition(), (Vector2{120.f, 100.f}));
  }
}

TEST(InputToolkit, SwipesRotateByTheConfiguredAxisAndReleaseStops) {
  const struct {
    const char* type;
    Vector2 move;  // per frame
    int left, right;
  } cases[] = {
      {"LeftRigthSwipe", {40.f, 0.f}, 3, 0},  // sideways swipes turn
      {"LeftRigthSwipe", {-40.f, 5.f}, 0, 3},
      {"LeftRigthSwipe", {0.f, 40.f}, 0, 0},  // a vertical one does not
      {"UpDownSwipe", {40.f, 0.f}, 0, 0},
      {"LeftRigthSwipe", {5.f, 0.f}, 0, 0},  // below the minimum distance
  };
  for (const auto& c : cases) {
    Lab lab(1.f, c.type);
    auto* swipe = lab.Make<SwipeInputReader>();
    int left = 0, right = 0, stops = 0, pauses = 0;
    swipe->RotateLeftCommand = std::make_shared<RotateCommand>();
    swipe->RotateRightCommand = std::make_shared<RotateCommand>();
    swipe->RotateLeftCommand->Executed.Add([&](float) { ++left; });
    swipe->RotateRightCommand->Executed.Add([&](float) { ++right; });
    auto stop = std::make_shared<RotateCommand>();
    stop->Executed.Add([&](float) { ++stops; });
    swipe->StopRotateCommand = stop;
    // A RotateCommand fills the pause slot so that sends can be counted without pausing the level.
    auto still = std::make_shared<RotateCommand>();
    still->Executed.Add([&](float) { ++pauses; });
    swipe->PauseResumeCommand = still;
    Vector2 p{400.f, 900.f};
    lab.Frame(p, true);
    // The position moves before each frame is sent, so the first case passes x = 440, 480 and 520,
    // one command a frame. The release repeats the last position and adds no swipe. In the 5-pixel
    // case the moves sum to 15 and still turn nothing.
    for (int i = 0; i < 3; ++i) lab.Frame(p += c.move, true);
    lab.Frame(p, false);
    EXPECT_EQ(left, c.left) << c.type << " " << c.move;
    EXPECT_EQ(right, c.right) << c.type << " " << c.move;
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(pauses, 1) << "the still press frame sends it once";
  }
}

TEST(InputToolkit, AFingerHeldStillSendsStartOrPauseOncePerPress) {
  Lab lab;
  auto* swipe = lab.Make<SwipeInputReader>();
  int sent = 0;
  auto cmd = std::make_shared<RotateCommand>();
  cmd->Executed.Add([&](float) { ++sent; });
  swipe->PauseResumeCommand = cmd;
  // Thirty still frames are half a second, so a command sent per frame, or repeated on a timer
  // shorter than that, would show up in the count.
  for (int i = 0; i < 30; ++i) lab.Frame({300.f, 300.f}, true);
  lab.Frame({300.f, 300.f}, false);
  EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace aegis
