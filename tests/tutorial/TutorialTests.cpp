// The first level's slow-down lesson and the control-prompt popup, against scripted presses.
#include <gtest/gtest.h>

#include "combat/Gun.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestWorld.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialPlayer.h"
#include "ui/StartGamePopup.h"

namespace aegis {
namespace {

// A level in small: the controller (no catalogue, no screen), a start popup and the tutorial
// with the slow-down of the first level: 1 at 0 s down to 0.1 at 0.5 s.
struct Lesson {
  // Members are destroyed in reverse order after ~Lesson has closed the preferences, so the data
  // folder outlives both the open store and the engine reset.
  testing::TempDataFolder data;
  testing::TestWorld world;
  Log::Capture quiet;
  GameLogic* game = nullptr;
  // A Ref, not a plain pointer, because the tutorial may close the popup during the constructor;
  // it then reads as false.
  Ref<StartGamePopup> popup;
  TutorialPlayer* tutorial = nullptr;
  int slowed = 0, restored = 0;

  explicit Lesson(bool completed = false) {
    EXPECT_TRUE(Prefs::Open(data.dir()));
    // Written before the tutorial exists, since this flag decides whether the lesson runs at all.
    Prefs::SetInt("TUTORIAL_COMPLETED", completed ? 1 : 0);
    game = GameObject::Create("Game")->AddComponent<GameLogic>();
    popup = GameObject::Create("StartGamePopup")->AddComponent<StartGamePopup>();
    GameObject* go = GameObject::Create("Tutorial");
    // Kept off until the curve and both listeners are in place, so nothing raised on waking is
    // missed.
    go->SetActive(false);
    tutorial = go->AddComponent<TutorialPlayer>();
    tutorial->_slowDown = Curve::Linear(0.f, 1.f, 0.5f, 0.1f);
    tutorial->OnSlowDowned.AddListener([this] { ++slowed; });
    tutorial->Restore.AddListener([this] { ++restored; });
    go->SetActive(true);
    // These frames let an unfinished tutorial close the start popup, so tests begin with the level
    // playing.
    world.Step(2);
  }
  ~Lesson() { Prefs::Close(); }
  void Press() { world.Tap({300.f, 300.f}); }
};

TEST(Tutorial, SlowsAfterTheFirstShotUntilThePress) {
  Lesson l;
  EXPECT_FALSE(l.popup) << "the tutorial closes the start popup by itself";
  l.world.StepSeconds(1.f);
  EXPECT_EQ(Time::timeScale, 1.f);
  Gun::OnShot.Invoke();
  l.world.StepSeconds(0.25f);
  // The checks bracket the delay: 0.25 s is short of 0.3 s, and the next 0.1 s brings it to 0.35
  // s.
  EXPECT_EQ(l.slowed, 0) << "StartDelay is 0.3 s of game time";
  l.world.StepSeconds(0.1f);
  EXPECT_EQ(l.slowed, 1);
  l.world.StepSeconds(0.25f);
  // About 0.3 s into the ramp the line from 1 to 0.1 over 0.5 s reads 1 - 1.8 * 0.3 = 0.46, so
  // time must be partly slowed and not yet at the bottom.
  EXPECT_GT(Time::timeScale, 0.45f);
  EXPECT_LT(Time::timeScale, 0.7f);
  l.world.StepSeconds(2.f);
  // About a tenth (the value at the curve's last key is never applied), the step alike.
  EXPECT_GT(Time::timeScale, 0.1f);
  EXPECT_LT(Time::timeScale, 0.15f);
  // The physics step shrinks with the time scale, which keeps the number of steps per real second
  // the same.
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime, Time::timeScale * 0.02f);
  // Not running only means that the ramp is over; time stays slow until the press.
  EXPECT_FALSE(l.tutorial->IsRunning());
  l.Press();
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
  EXPECT_EQ(l.restored, 1);
  l.Press();
  EXPECT_EQ(l.restored, 2) << "every press gives time back again";
  EXPECT_EQ(l.slowed, 1);
}

// A press uses up the lesson whether or not a shot came first. The second row presses 0.1 s into
// the 0.3 s delay, so a pending wait must be dropped too.
TEST(Tutorial, AnEarlyPressCancelsTheSlowDownForGood) {
  const struct {
    float shotAfter;   // seconds before the shot; negative: none before the press
    float pressAfter;  // seconds after the shot (or the start)
  } cases[] = {
      {-1.f, 0.5f},  // before any shot
      {0.5f, 0.1f},  // during the StartDelay wait
  };
  for (const auto& c : cases) {
    Lesson l;
    if (c.shotAfter >= 0.f) {
      l.world.StepSeconds(c.shotAfter);
      Gun::OnShot.Invoke();
    }
    l.world.StepSeconds(c.pressAfter);
    l.Press();
    // A shot after the press must not start the lesson again; the two seconds that follow would
    // show a slow-down if it did.
    Gun::OnShot.Invoke();
    l.world.StepSeconds(2.f);
    EXPECT_EQ(l.slowed, 0) << c.shotAfter;
    EXPECT_EQ(Time::timeScale, 1.f);
    // The press raises Restore even though time was never slowed.
    EXPECT_EQ(l.restored, 1);
  }
}

TEST(Tutorial, ACompletedTutorialLeavesTheLevelAlone) {
  Lesson l(true);
  EXPECT_TRUE(l.popup) << "the start popup waits for the player";
  Gun::OnShot.Invoke();
  l.world.StepSeconds(1.f);
  l.Press();
  EXPECT_EQ(Time::timeScale, 1.f);
  // Both counters only go up, so a zero sum means that neither event was raised.
  EXPECT_EQ(l.slowed + l.restored, 0);
}

TEST(Tutorial, ACurveWithoutKeysIsToldOnceAndTimeStaysNormal) {
  Lesson l;
  // Replaced after the tutorial is awake, so the empty curve is met when the shot starts the
  // slow-down.
  l.tutorial->_slowDown = Curve{};
  Gun::OnShot.Invoke();
  l.world.StepSeconds(1.f);
  EXPECT_TRUE(l.quiet.Contains(LogLevel::Error, "no keys"));
  EXPECT_EQ(Time::timeScale, 1.f);
  // Nobody pressed here: the failed slow-down raises Restore itself.
  EXPECT_EQ(l.restored, 1);
}

// Covers two ways out of the slow state without a press. Time scale and physics step are global,
// so an owner that leaves without restoring them would slow whatever runs next.
TEST(Tutorial, TheLevelsEndOrGoingAwaySlowedGivesTimeBack) {
  for (bool ended : {true, false}) {
    Lesson l;
    Gun::OnShot.Invoke();
    l.world.StepSeconds(2.f);
    ASSERT_LT(Time::timeScale, 0.2f);
    if (ended)
      l.game->LevelWin();  // the end popups come 3 s of game time later
    else
      Object::Destroy(l.tutorial->gameObject);
    l.world.Step();
    EXPECT_EQ(Time::timeScale, 1.f) << ended;
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
  }
}

// ---- the prompt popup ----

struct PromptPopup {
  testing::TempAssets assets;
  testing::TestWorld world;
  Log::Capture quiet;
  GameLogic* game = nullptr;
  // A Ref, so tests can see that the popup closed itself.
  Ref<Tutorial> popup;
  CanvasGroup* swipes = nullptr;
  int ended = 0;

  // The configuration is written before the controller is created, and the popup wakes only after
  // its one prompt is registered. The control type given here decides whether that prompt matches.
  explicit PromptPopup(const char* controlType) {
    assets.Write(
        "Configs/GameConfig",
        std::string(R"({"$type": "GameConfig", "control": {"type": ")") + controlType + R"("}})");
    game = GameObject::Create("Game")->AddComponent<GameLogic>();
    GameObject* go = GameObject::Create("Tutorial");
    go->SetActive(false);
    Tutorial* t = go->AddComponent<Tutorial>();
    popup = t;
    GameObject* panel = GameObject::Create("Swipes", go->transform);
    swipes = panel->AddComponent<CanvasGroup>();
    t->_controlPrompts.push_back({ControlType::LeftRigthSwipe, swipes});
    t->Ended.Add([this] { ++ended; });
    go->SetActive(true);
    EXPECT_FALSE(panel->activeSelf()) << "prompts start hidden";
    world.Step();
  }
};

TEST(TutorialPopup, ShowsThePromptThenPausesUntilThePress) {
  PromptPopup p("LeftRigthSwipe");
  EXPECT_TRUE(p.popup->IsStarted());
  EXPECT_TRUE(p.swipes->gameObject->activeSelf());
  EXPECT_FALSE(p.game->IsPaused) << "not before the fade lands";
  // Long enough for the fade to finish; the pause comes with its end, not with the popup's
  // opening.
  p.world.StepSeconds(0.3f);
  EXPECT_EQ(p.swipes->alpha, 1.f);
  EXPECT_TRUE(p.game->IsPaused);
  p.world.Tap({10.f, 10.f});
  EXPECT_FALSE(p.game->IsPaused);
  EXPECT_FALSE(p.popup) << "closed";
  EXPECT_EQ(p.ended, 1);
}

TEST(TutorialPopup, APressDuringTheFadeNeverLeavesTheGamePaused) {
  PromptPopup p("LeftRigthSwipe");
  p.world.Tap({10.f, 10.f});
  // Half a second is well past the 0.3 s in which an undisturbed fade ends and pauses, so a pause
  // still pending after the press would show here.
  p.world.StepSeconds(0.5f);
  EXPECT_FALSE(p.game->IsPaused);
  EXPECT_EQ(p.ended, 1);
}

// Only LeftRigthSwipe has a prompt registered, so this type finds none. Pausing anyway would stop
// the game with nothing on screen to explain it.
TEST(TutorialPopup, AControlTypeWithoutAPromptShowsNothingAndDoesNotPause) {
  PromptPopup p("UpDownSwipe");
  p.world.StepSeconds(0.5f);
  EXPECT_TRUE(p.popup->IsStarted());
  EXPECT_FALSE(p.swipes->gameObject->activeSelf());
  EXPECT_FALSE(p.game->IsPaused);
}

}  // namespace
}  // namespace aegis
