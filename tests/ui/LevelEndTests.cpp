// The pieces that close a level run: the win card's restart and look, the lose popup's two ways
// to restart, the step-complete popup's emojis, and the timing mini-game.
#include <gtest/gtest.h>

#include "combat/AllUnitDeathChecker.h"
#include "combat/CivilHuman.h"
#include "combat/CombatTestSupport.h"
#include "config/ConfigHandler.h"
#include "config/EmojyConfig.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/GameScreen.h"
#include "ui/LosePopup.h"
#include "ui/PopupTestSupport.h"
#include "ui/Popup_Step_Complete.h"
#include "ui/TimingMinigame.h"
#include "ui/WinPopup.h"
#include "world/EmojyLogic.h"

namespace aegis::testing {
namespace {

// The small game scene with bare flow popups; `extra` are further popup templates.
class LevelEnd : public ::testing::Test {
 protected:
  // Brings a level to the point of play. Levels and popups must be on disk before the scene loads,
  // and the start popup has to be closed because the level does not count as started while it
  // waits.
  void Launch(const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    WriteSimpleLevels(files, 1, 2);
    WritePopups(files, extra);
    ASSERT_TRUE(LoadScene(files, "Test", kGameScene));
    // Subscribed after the load, so the total has no fixed starting value; tests take a reading
    // first and compare against it.
    GameLogic::LevelChanged.Add([this] { ++levelChanges; });
    world.Step(2);
    screen()->CloseCurrentPopup();  // the start popup: the level plays
    world.Step();
    ASSERT_TRUE(game()->IsStarted());
  }
  GameScreen* screen() const { return GameScreen::Instance.get(); }
  GameLogic* game() const { return GameLogic::Instance.get(); }

  TestWorld world;
  TempAssets files;
  TempDataFolder data;
  int levelChanges = 0;
};

// A replay from the win card must cancel the rest of the end sequence, or its later popups would
// open over the restarted level.
TEST_F(LevelEnd, WinCardsReplayRestartsTheLevelAndEndsTheSequenceWithoutAdvancing) {
  Launch();
  game()->LevelWin();
  // The win card opens 3 s after the level is won, so this lands just after it.
  world.StepSeconds(3.1f);
  WinPopup* win = TopPopup<WinPopup>();
  ASSERT_NE(win, nullptr);
  const int before = levelChanges;
  win->RestartLevel();
  win->RestartLevel();  // a second tap during the close
  // Gives the close and the rest of the sequence time to play out, so a second restart or a late
  // popup would be seen.
  world.StepSeconds(1.f);
  EXPECT_EQ(levelChanges, before + 1);
  EXPECT_EQ(Prefs::GetInt("l"), 0);  // nothing advanced
  EXPECT_EQ(game()->CurrentLevel()->GetName(), "T0");
  // Only the restarted run's start popup is left: no unlock popup, no sequence.
  ASSERT_EQ(screen()->CurrentPopupsP.size(), 1u);
  EXPECT_EQ(screen()->CurrentPopupsP.back()->GetName(), "StartGamePopup");
}

// The button and the timed exit lead to the same restart, and whichever comes first must rule out
// the other.
TEST_F(LevelEnd, LoseRestartsOnceByItsButtonOrAfterItsRealTimeWait) {
  struct Case {
    const char* what;
    float pressAt;      // seconds after opening; < 0: never pressed
    float timeScale;    // the game's time scale meanwhile (the wait is real time)
    float restartedBy;  // seconds after opening by which the one restart has come
  };
  const Case cases[] = {
      {"the wait restarts after 2 s of real time, in slow motion too", -1.f, 0.1f, 2.05f},
      {"a press at 1 s restarts at once and the wait never follows", 1.f, 1.f, 1.05f},
  };
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The timed exit is switched on in the setup callback, so both rows have the wait running, the
    // pressed one included.
    screen()->OpenPopup<LosePopup>("LosePopup", true, [](LosePopup* p) {
      p->_needExitTime = true;
      p->_exitTime = 2.f;
    });
    world.Step();
    LosePopup* lose = TopPopup<LosePopup>();
    ASSERT_NE(lose, nullptr);
    const int before = levelChanges;
    // At a scale of 0.1 the 2.05 s of frames are only about 0.2 s of game time, so a wait counted
    // in game time would not end soon enough for the first row.
    Time::timeScale = c.timeScale;
    if (c.pressAt >= 0.f) {
      world.StepSeconds(c.pressAt);
      EXPECT_EQ(levelChanges, before);
      lose->RestartLevel();
      lose->RestartLevel();  // pressed again during the close animation
    }
    // Runs only the time left: 2.05 s in the first row, and 1.05 - 1 = 0.05 s, three frames, after
    // the press in the second.
    world.StepSeconds(c.restartedBy - (c.pressAt >= 0.f ? c.pressAt : 0.f));
    EXPECT_EQ(levelChanges, before + 1);
    // Takes the pressed row to 3.05 s after opening, past its 2 s wait, so a timer that survived
    // the press would show as a second restart.
    world.StepSeconds(2.f);
    EXPECT_EQ(levelChanges, before + 1);
    Time::timeScale = 1.f;
    // Leaves no popup behind, so the next row's TopPopup finds the one it opened itself.
    while (!screen()->CurrentPopupsP.empty()) {  // the new run's start popup
      screen()->CloseCurrentFast();
      world.Step();
    }
  }
}

TEST_F(LevelEnd, WinCardLightsStarsAndPicksItsHeadlineByTheShareSaved) {
  // Everyone saved lights three stars; 2 of 3 and 4 of 5 light two; 1 of 3 and 1 of 4 light one.
  struct Case {
    int civilians, killed, lit;
    const char* headline;
  };
  const Case cases[] = {
      {3, 0, 3, "PERFECT!"},    {3, 1, 2, "WELL DONE!"}, {3, 2, 1, "YOU MADE IT"},
      {5, 1, 2, "WELL DONE!"},  // 4 of 5 is not everyone: never all the stars
      {4, 3, 1, "YOU MADE IT"},
  };
  const Color lit(1, 0.8f, 0.2f, 1), dim(0.82f, 0.85f, 0.9f, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.civilians) + " civilians, " + std::to_string(c.killed) + " hit");
    // Hides the fixture's world and resets the engine for each row, so civilians from an earlier
    // row are not counted.
    TestWorld world;
    GameObject* root = GameObject::Create("Civilians");
    // The parent stays off until all the civilians and the checker are in place, so the checker
    // wakes to the complete group.
    root->SetActive(false);
    std::vector<Health*> health;
    for (int i = 0; i < c.civilians; ++i) {
      GameObject* go = GameObject::Create("Civil", root->transform);
      Unit* u = AddUnit(go, 1, false);
      // Switched off while the holder gets its unit, so the component does not wake with the
      // fields empty.
      go->SetActive(false);
      auto* holder = go->AddComponent<CivilHuman>();
      holder->unit = u;
      holder->_unit = u;
      go->SetActive(true);
      health.push_back(u->health.get());
    }
    root->AddComponent<AllUnitDeathChecker>()->LoseOrWin = true;
    root->SetActive(true);
    // Losses come before the popup is switched on, because the stars and headline are read
    // straight after activation with no frame in between.
    for (int i = 0; i < c.killed; ++i) health[static_cast<std::size_t>(i)]->DealDamage(1);

    GameObject* go = GameObject::Create("WinPopup");
    go->SetActive(false);
    auto* popup = go->AddComponent<WinPopup>();
    for (int i = 0; i < 3; ++i)
      popup->_stars.emplace_back(GameObject::Create("Star", go->transform)->AddComponent<Text>());
    popup->_starLit = lit;
    popup->_starDim = dim;
    popup->_headline = GameObject::Create("Headline", go->transform)->AddComponent<Text>();
    // Ordered from worst to best: a card with n lit stars shows entry n - 1.
    popup->_headlines = {"YOU MADE IT", "WELL DONE!", "PERFECT!"};
    Log::Capture log;
    go->SetActive(true);
    int shown = 0;
    for (const Ref<Graphic>& s : popup->_stars) shown += s->color == lit ? 1 : 0;
    EXPECT_EQ(shown, c.lit);
    EXPECT_EQ(popup->_headline->text, c.headline);
    EXPECT_EQ(popup->Saved(), c.civilians - c.killed);
  }
}

// Pictures for the emoji configuration: a sprite per name.
class Emojis : public ::testing::Test {
 protected:
  // Writes one sprite file per picture and a configuration that lists them in order, so
  // Configure(2, 3) offers E0 and E1 with a history of three.
  void Configure(int pictures, int stackSize) {
    std::string list;
    for (int i = 0; i < pictures; ++i) {
      files.Write("Textures/E" + std::to_string(i), R"({"$type": "Sprite"})");
      list += (i ? ", " : "") + std::string("\"@Textures/E") + std::to_string(i) + "\"";
    }
    files.Write("Configs/EmojyConfig", R"({"$type": "EmojyConfig", "stackSize": )" +
                                           std::to_string(stackSize) + R"(, "popup": [)" + list +
                                           "]}");
  }
  TestWorld world;
  TempAssets files;
};

TEST_F(Emojis, DrawsAvoidTheRecentOnesUntilNoneIsFresh) {
  Configure(5, 3);
  EmojyContainer& c = EmojyLogic::PopupEmojy();
  std::vector<Sprite*> draws;
  for (int i = 0; i < 12; ++i) draws.push_back(c.GetSprite());
  // Compares each draw with up to three before it: draw 7 with draws 4, 5 and 6. The first draws
  // start from 0, since i - 3 would wrap around in an unsigned index.
  for (std::size_t i = 0; i < draws.size(); ++i)
    for (std::size_t j = i >= 3 ? i - 3 : 0; j < i; ++j) EXPECT_NE(draws[i], draws[j]) << i;
  // Twelve draws leave a history of three, the configured size, with the newest at the back.
  EXPECT_EQ(c.emojyInJob.size(), 3u);
  EXPECT_EQ(c.Current(), draws.back());

  // Two pictures and room for three: the third draw has no fresh one and takes either.
  Configure(2, 3);
  c.emojyInJob.clear();
  c.GetSprite();
  c.GetSprite();
  EXPECT_NE(c.GetSprite(), nullptr);
  EXPECT_EQ(c.emojyInJob.size(), 3u);
}

TEST_F(Emojis, StepPopupFillsItsIconsWithTheLatestEmojisAndGuardsShortHistories) {
  Configure(5, 5);
  EmojyContainer& c = EmojyLogic::PopupEmojy();
  // With as many pictures as history slots and no repeats among recent draws, all five entries
  // differ, so the pointer checks below can tell them apart.
  for (int i = 0; i < 5; ++i) c.GetSprite();
  GameObject* go = GameObject::Create("Step");
  go->SetActive(false);
  auto* popup = go->AddComponent<Popup_Step_Complete>();
  popup->sp = GameObject::Create("Sp", go->transform)->AddComponent<Image>();
  for (int i = 0; i < 3; ++i) {
    StagesContainer s;
    s.ico = GameObject::Create("Ico", go->transform);
    s.tick = GameObject::Create("Tick", go->transform);
    s.icoImage = s.ico->AddComponent<Image>();
    popup->stagesIco.push_back(s);
  }
  popup->text2 = GameObject::Create("Text2", go->transform);
  go->SetActive(true);

  bool ended = false;
  // Stage 2 lights the first two icons with the newest emojis, the latest one last: icon i takes
  // entry 5 - 2 + i, so entries 3 and 4. The third icon is switched off.
  popup->Initialize([&] { ended = true; }, 2);
  const auto& used = c.emojyInJob;
  EXPECT_EQ(popup->sp->sprite.get(), used[4].get());
  EXPECT_EQ(popup->stagesIco[0].icoImage->sprite.get(), used[3].get());
  EXPECT_EQ(popup->stagesIco[1].icoImage->sprite.get(), used[4].get());
  EXPECT_TRUE(popup->stagesIco[1].tick->activeSelf());
  EXPECT_FALSE(popup->stagesIco[2].ico->activeSelf());
  EXPECT_TRUE(popup->text2->activeSelf());

  // A stage beyond the emojis in use: the icons before the first one stay lit without a picture.
  c.emojyInJob.resize(1);
  // The same sum with one emoji and stage 3 gives 1 - 3 + i, which is below zero for icons 0 and
  // 1; only icon 2 reaches entry 0.
  popup->Initialize(nullptr, 3);
  EXPECT_EQ(popup->stagesIco[0].icoImage->sprite.get(), nullptr);
  EXPECT_EQ(popup->stagesIco[2].icoImage->sprite.get(), c.emojyInJob[0].get());
  EXPECT_FALSE(popup->text2->activeSelf());

  // A new Initialize brings a new callback. The second click checks that clicking an already used
  // popup does no harm.
  popup->Initialize([&] { ended = true; }, 1);
  popup->Click();
  popup->Click();
  EXPECT_TRUE(ended);
}

// A view that records what the swing shows.
class RecordingView : public Behaviour, public IFillingView {
 public:
  std::vector<float> fills;
  int flips = 0;
  bool enabled = false;
  void UpdateFilling(float v) override { fills.push_back(v); }
  void Enable() override { enabled = true; }
  void Disable() override { enabled = false; }
  void ChangeDirection() override { ++flips; }
  // Names only Behaviour as a base and lists no members, so the recorded values stay out of the
  // reflection data.
  BOOST_DESCRIBE_CLASS(RecordingView, (Behaviour), (), (), ())
};

TEST_F(LevelEnd, TimingSwingRunsOnlyWhileTheLevelPlaysAndStopsOnATap) {
  Launch();
  GameObject* go = GameObject::Create("Minigame");
  go->SetActive(false);
  auto* view = go->AddComponent<RecordingView>();
  // This local hides the fixture's game(), which is why the level's controller is reached through
  // this->game() below.
  auto* game = go->AddComponent<TimingMinigame>();
  game->_visualizer = view;
  game->_pendulumCurve = Curve{{0.f, 1.f}, {0.5f, 1.f}};  // half a second per swing, even speed
  go->SetActive(true);
  int started = 0, completed = 0;
  game->Activate([&] { ++started; }, [&] { ++completed; });
  EXPECT_TRUE(game->IsActive());
  EXPECT_TRUE(view->enabled);
  // At 0.5 s a swing, 1.26 s is two full swings, hence two flips, and about half of a third. One
  // frame moves the value by about 0.033, so the tolerance is a little over two frames.
  world.StepSeconds(1.26f);
  EXPECT_EQ(view->flips, 2);
  EXPECT_NEAR(game->Value(), 0.5f, 0.08f);

  // Paused: the swing holds.
  this->game()->SetPause();
  const float held = game->Value();
  world.StepSeconds(0.5f);
  EXPECT_EQ(game->Value(), held);
  this->game()->SetPause();
  // The popup on top is closed as well before the tap, so the level is playing again when the
  // press arrives.
  screen()->CloseCurrentFast();
  world.Step();

  Input::SetScriptedPointer(Vector2(10, 10), true);
  world.Step();
  Input::SetScriptedPointer(Vector2(10, 10), false);
  world.Step();
  EXPECT_FALSE(game->IsActive());
  EXPECT_FALSE(view->enabled);
  EXPECT_EQ(completed, 1);

  // Activated again: only the new callbacks hear it.
  int later = 0;
  game->Activate(nullptr, [&] { ++later; });
  // Stopping by hand completes the run just as a tap does, and the null start callback above is
  // accepted. The earlier counts must not move, as those callbacks were replaced.
  game->Deactivate();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(started, 1);
}

// An empty curve and one with a single key at time 0 both have no duration, so there is no swing
// to time. Each must be refused with one error, leaving the game inactive.
TEST_F(LevelEnd, TimingSwingWithoutACurveLengthRefusesToStart) {
  for (const Curve& curve : {Curve{}, Curve{{0.f, 1.f}}}) {
    TestWorld world;
    GameObject* go = GameObject::Create("Minigame");
    go->SetActive(false);
    auto* game = go->AddComponent<TimingMinigame>();
    game->_pendulumCurve = curve;
    go->SetActive(true);
    Log::Capture log;
    game->Activate(nullptr, nullptr);
    EXPECT_FALSE(game->IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
}

}  // namespace
}  // namespace aegis::testing
