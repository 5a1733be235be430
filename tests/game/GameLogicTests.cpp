// The level cycle of the game controller: start gate, counters, verdicts, pause.
#include <gtest/gtest.h>

#include "game/EnvGenerate.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/GlobalParameters.h"
#include "game/Gui.h"
#include "game/LevelCountText.h"
#include "game/LevelGenerator.h"
#include "game/Params.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSettings.h"
#include "support/TestWorld.h"
#include "ui/GameScreen.h"
#include "ui/KeyboardControl.h"
#include "ui/PointerDown.h"

namespace aegis::testing {
namespace {

class GameLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSimpleLevels(files, 2, 3);
    WritePopups(files);
    opened = Popup::AnyOpened.Add([this](const std::string& n) { openedNames.push_back(n); });
  }
  void TearDown() override { Popup::AnyOpened.Remove(opened); }

  // Loads the scene and runs its first frame (GameLogic::Start) and the next (the start popup).
  void Launch() {
    ASSERT_TRUE(LoadScene(files, "Test", kGameScene));
    game = GameLogic::Instance.get();
    ASSERT_NE(game, nullptr);
    world.Step(2);
  }
  GameScreen* screen() const { return GameScreen::Instance.get(); }
  std::string Top() const {
    const auto& s = screen()->CurrentPopupsP;
    return s.empty() || !s.back() ? "" : s.back()->GetName();
  }
  // Closes the start popup and lets its close finish.
  void StartLevel() {
    ASSERT_EQ(Top(), "StartGamePopup");
    screen()->CloseCurrentPopup();
    world.Step();
  }
  void TapBackdrop() {
    ASSERT_FALSE(screen()->CurrentPanels().empty());
    PointerDown* down = screen()->CurrentPanels().back()->GetComponent<PointerDown>();
    ASSERT_NE(down, nullptr);
    down->OnPointerDown({});
    world.Step();
  }

  TestWorld world;
  TempAssets files;
  TempDataFolder data;
  GameLogic* game = nullptr;
  Event<const std::string&>::Token opened = 0;
  std::vector<std::string> openedNames;
};

TEST_F(GameLogicTest, TheLevelWaitsAtTheStartPopupAndStartsWhenItCloses) {
  files.Write("Levels/T0", R"({"$type": "LevelInfo", "randomOrder": false,
      "startElement": "@Templates/Pieces/P10", "finishElement": "@Templates/Pieces/P10",
      "fog": {"enabled": true, "color": [0.2, 0.4, 0.6], "startDistance": 12, "endDistance": 40}})");
  int changed = 0, started = 0;
  GameLogic::LevelChanged.Add([&] { ++changed; });
  ASSERT_TRUE(LoadScene(files, "Test", kGameScene));
  game = GameLogic::Instance.get();
  game->Started.Add([&] { ++started; });
  EXPECT_EQ(Time::targetFrameRate, 60);
  world.Step();

  EXPECT_EQ(changed, 1);
  EXPECT_EQ(GlobalParameters::AttemptCount(), 1);
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogStartDistance, 12.f);
  EXPECT_EQ(RenderSettings::fogEndDistance, 40.f);
  EXPECT_EQ(RenderSettings::fogColor, Color(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(game->_camera->target.get(), game->Player()->transform);
  ASSERT_EQ(GameLogic::IGenerators.size(), 2u);
  EXPECT_NE(dynamic_cast<EnvGenerate*>(GameLogic::IGenerators[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<LevelGenerator*>(GameLogic::IGenerators[1].get()), nullptr);
  EXPECT_NE(FindObjectOfType<EnvGenerate>()->Environment(), nullptr);
  EXPECT_EQ(FindObjectOfType<LevelGenerator>()->ObjectsInGame().size(), 2u);
  EXPECT_TRUE(openedNames.empty());  // opening waits a frame

  world.Step();
  EXPECT_EQ(openedNames, std::vector<std::string>{"StartGamePopup"});
  EXPECT_FALSE(game->IsStarted());
  game->LevelWin();  // no verdict before the start
  EXPECT_EQ(started, 0);
  StartLevel();
  EXPECT_TRUE(game->IsStarted());
  EXPECT_TRUE(game->IsPlaying());
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(data.Progression().empty());  // the first start after launch sends no Start
}

TEST_F(GameLogicTest, NextLevelWalksTheTutorialThenLoopsTheMainList) {
  Launch();
  struct Step {
    int t, g, l;
    const char* nowPlaying;
  };
  // 2 tutorial levels, 3 main levels.
  const Step steps[] = {{1, 0, 1, "T1"}, {2, 0, 2, "M0"}, {2, 1, 3, "M1"},
                        {2, 2, 4, "M2"}, {2, 0, 5, "M0"}, {2, 1, 6, "M1"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.nowPlaying);
    game->NextLevel();
    world.Step(2);
    EXPECT_EQ(Prefs::GetInt("LevelNumberT"), s.t);
    EXPECT_EQ(Prefs::GetInt("LevelNumberG"), s.g);
    EXPECT_EQ(Prefs::GetInt("l"), s.l);
    EXPECT_EQ(Prefs::GetInt("TUTORIAL_COMPLETED"), 1);  // already after the first call
    EXPECT_EQ(Prefs::GetInt("ATTEMPT_COUNT_" + std::to_string(s.g)), 1);  // reset, then started
    EXPECT_EQ(game->CurrentLevel()->GetName(), s.nowPlaying);
    EXPECT_EQ(Top(), "StartGamePopup");
    EXPECT_FALSE(game->IsStarted());
  }
  EXPECT_EQ(data.Progression(),
            (std::vector<std::string>{"Complete T0", "Start T1", "Complete T1", "Start M0",
                                      "Complete M0", "Start M1", "Complete M1", "Start M2",
                                      "Complete M2", "Start M0", "Complete M0", "Start M1"}));
}

TEST_F(GameLogicTest, EveryStartCountsAnAttemptAndEveryRestartSendsStart) {
  Launch();
  Prefs::SetInt("LevelNumberT", 2);  // tutorial done: main index 0
  for (int i = 0; i < 2; ++i) {
    game->Restart();
    world.Step(2);
  }
  EXPECT_EQ(Prefs::GetInt("ATTEMPT_COUNT_0"), 3);
  EXPECT_EQ(data.Progression(), (std::vector<std::string>{"Start M0", "Start M0"}));
  // Every restart rebuilds the pieces: the old ones are gone, as many new ones stand.
  EXPECT_EQ(FindObjectsOfType<GameElement>().size(), 4u);  // the environment and three pieces
}

TEST_F(GameLogicTest, TheFirstVerdictWinsAndItsPopupOpensThreeScaledSecondsLater) {
  struct Case {
    const char* what;
    bool winFirst;
    const char* popup;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"win, then fail", true, "Level Win Sequence", {}},
      {"fail, then win", false, "LosePopup", {"Fail T0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    Resources::UnloadAll();
    Prefs::DeleteAll();
    std::filesystem::remove(data.dir() / "analytics.jsonl");
    openedNames.clear();
    Launch();
    StartLevel();
    int ended = 0;
    std::vector<bool> verdicts;
    game->Ended.Add([&] { ++ended; });
    const auto token = GameLogic::VerdictGiven.Add([&](bool win, const std::string& level) {
      verdicts.push_back(win);
      EXPECT_EQ(level, "T0");
    });
    Time::timeScale = 0.5f;  // slow motion stretches the delay
    if (c.winFirst) {
      game->LevelWin();
      game->LevelFail();
    } else {
      game->LevelFail();
      game->LevelWin();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(verdicts, std::vector<bool>{c.winFirst});
    EXPECT_FALSE(game->IsStarted());
    game->IsPaused = true;  // the pause flag does not hold the delay back
    world.StepSeconds(5.8f);
    EXPECT_EQ(openedNames, std::vector<std::string>{"StartGamePopup"});
    world.StepSeconds(0.4f);
    ASSERT_GE(openedNames.size(), 2u);
    EXPECT_EQ(openedNames[1], c.popup);
    EXPECT_EQ(data.Progression(), c.events);
    GameLogic::VerdictGiven.Remove(token);
    Time::timeScale = 1.f;
  }
}

// A new run waits at its own start popup however it began: no verdict counts and nothing is
// started until that popup closes.
TEST_F(GameLogicTest, EveryNewRunWaitsAtItsOwnStartPopup) {
  struct Case {
    const char* what;
    bool fromPlaying;  // else the previous run's start popup is still up
    void (*begin)(GameLogic*);
  };
  const Case cases[] = {
      {"restart from Playing", true, [](GameLogic* g) { g->Restart(); }},
      {"next level from Playing", true, [](GameLogic* g) { g->NextLevel(); }},
      {"restart under the start popup", false, [](GameLogic* g) { g->Restart(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    Resources::UnloadAll();
    Prefs::DeleteAll();
    Launch();
    if (c.fromPlaying) StartLevel();
    int started = 0, ended = 0;
    game->Started.Add([&] { ++started; });
    game->Ended.Add([&] { ++ended; });
    c.begin(game);
    EXPECT_FALSE(game->IsStarted());
    world.Step();
    game->LevelWin();
    game->LevelFail();
    EXPECT_EQ(ended, 0);
    world.StepSeconds(3.5f);
    EXPECT_EQ(Top(), "StartGamePopup");
    if (!c.fromPlaying) {  // the earlier run's popup, under the new one, starts nothing
      ASSERT_EQ(screen()->CurrentPopupsP.size(), 2u);
      screen()->CurrentPopupsP[0]->Close();
      world.Step();
      EXPECT_FALSE(game->IsStarted());
    }
    screen()->CloseCurrentPopup();
    world.Step();
    EXPECT_TRUE(game->IsStarted());
    EXPECT_EQ(started, 1);
  }
}

// A verdict's popup belongs to its run: one that is cleared or restarted before the 3 s are up
// never sees it, and the level does not advance behind the player's back.
TEST_F(GameLogicTest, ClearingOrRestartingCancelsAPendingVerdictPopup) {
  struct Case {
    const char* what;
    bool win;
    bool restart;  // else ClearLevel alone
  };
  const Case cases[] = {
      {"win, restart", true, true},
      {"win, clear", true, false},
      {"fail, restart", false, true},
      {"fail, clear", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    Resources::UnloadAll();
    Prefs::DeleteAll();
    openedNames.clear();
    Launch();
    StartLevel();
    if (c.win)
      game->LevelWin();
    else
      game->LevelFail();
    world.StepSeconds(1.f);
    if (c.restart)
      game->Restart();
    else
      game->ClearLevel();
    world.StepSeconds(5.f);
    for (const std::string& name : openedNames) {
      EXPECT_NE(name, "Level Win Sequence");
      EXPECT_NE(name, "LosePopup");
    }
    EXPECT_EQ(Prefs::GetInt("l"), 0);
    EXPECT_EQ(Prefs::GetInt("LevelNumberT"), 0);
    EXPECT_EQ(Top(), c.restart ? "StartGamePopup" : "");
  }
}

TEST_F(GameLogicTest, PauseTogglesAndOpensItsPopupOnlyWhenPausing) {
  Launch();
  StartLevel();
  openedNames.clear();

  game->SetPause();
  game->SetPause();
  world.Step();
  EXPECT_FALSE(game->IsPaused);
  EXPECT_EQ(openedNames, std::vector<std::string>{"PausePopup"});
  screen()->CloseCurrentPopup();
  world.Step();

  // A tap on the pause popup's backdrop closes it and resumes: the player is never left paused
  // with nothing on screen.
  game->SetPause();
  world.Step();
  TapBackdrop();
  EXPECT_FALSE(game->IsPaused);
  EXPECT_TRUE(game->IsPlaying());
  EXPECT_EQ(Top(), "");
  EXPECT_EQ(openedNames.size(), 2u);

  // The settings popup resumes when it closes, however it closes.
  game->SetPauseSettings();
  EXPECT_TRUE(game->IsPaused);
  world.Step();
  EXPECT_EQ(Top(), "SettingsPopup");
  TapBackdrop();
  EXPECT_FALSE(game->IsPaused);
  EXPECT_EQ(openedNames.back(), "SettingsPopup");
}

// Desktop keys: each row presses one key in a state and says where the game ends up.
TEST_F(GameLogicTest, KeysPauseResumeAndCloseTheTopCard) {
  KeyboardControl::Enable();
  Launch();
  const auto press = [this](KeyCode key) {
    Input::SetScriptedKey(key, true);
    world.Step();
    Input::SetScriptedKey(key, false);
    world.Step(30);  // the card's open or close animation
  };
  // On the start card Escape has nothing to close, and nothing pauses before the level runs.
  press(KeyCode::Escape);
  EXPECT_EQ(Top(), "StartGamePopup");
  EXPECT_FALSE(game->IsPaused);
  StartLevel();

  const struct {
    KeyCode key;
    const char* top;  // the card on top afterwards
    bool paused;
  } rows[] = {
      {KeyCode::Escape, "PausePopup", true},  // pauses a running level, with its card
      {KeyCode::Escape, "", false},           // closes the pause card: resumes
      {KeyCode::P, "PausePopup", true},
      {KeyCode::P, "", false},
      {KeyCode::Back, "PausePopup", true},  // a phone's back key is Escape
      {KeyCode::Back, "", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(KeyCodeName(r.key)) + " → " + r.top);
    press(r.key);
    EXPECT_EQ(Top(), r.top);
    EXPECT_EQ(game->IsPaused, r.paused);
  }

  // Settings: Escape closes it, which resumes.
  game->SetPauseSettings();
  world.Step(30);
  ASSERT_EQ(Top(), "SettingsPopup");
  press(KeyCode::Escape);
  EXPECT_EQ(Top(), "");
  EXPECT_FALSE(game->IsPaused);

  // Losing focus pauses with the card shown, once however often it happens.
  openedNames.clear();
  KeyboardControl::PauseForFocusLoss();
  world.Step(30);
  KeyboardControl::PauseForFocusLoss();
  world.Step(30);
  EXPECT_EQ(Top(), "PausePopup");
  EXPECT_TRUE(game->IsPaused);
  EXPECT_EQ(openedNames, std::vector<std::string>{"PausePopup"});
  KeyboardControl::Disable();
}

TEST_F(GameLogicTest, TheGamesPhysicsSettingsApplyWhenItWakes) {
  EXPECT_EQ(Physics::solverIterations(), 10);
  files.Write("Configs/PhysicsSettings",
              R"({"$type": "PhysicsSettings", "solverIterations": 3,
                  "ignoredLayerPairs": [{"layer1": 8, "layer2": 8}]})");
  Launch();
  EXPECT_EQ(Physics::solverIterations(), 3);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));
}

// Gaps in the catalogue are reported once, naming the asset; the player gets the next level
// there is, and analytics never hears of a level without a name.
TEST_F(GameLogicTest, CatalogueGapsAreReportedOnceAndPlayGoesOnWithTheNextLevel) {
  struct Case {
    const char* what;
    std::vector<std::string> tutorial, main;  // "" = a missing entry
    const char* line;                         // the one error line
    std::vector<std::string> played;          // level of each run, "" for none
  };
  const char* skipped = "Configs/LevelsConfig: tutorial entry 1 is not a level; it is skipped";
  const char* noMain = "Levels not found: Configs/LevelsConfig has no level in its main list";
  const Case cases[] = {
      {"missing tutorial entry", {"T0", "", "T2"}, {"M0"}, skipped, {"T0", "T2", "M0", "M0"}},
      {"missing last tutorial entry", {"T0", ""}, {"M0", "M1"}, skipped, {"T0", "M0", "M1", "M0"}},
      {"empty main list", {"T0"}, {}, noMain, {"T0", "", ""}},
      {"no main entry is a level", {}, {"", ""}, noMain, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    Resources::UnloadAll();
    Prefs::DeleteAll();
    std::filesystem::remove(data.dir() / "analytics.jsonl");
    for (const auto& list : {c.tutorial, c.main})
      for (const std::string& name : list)
        if (!name.empty()) WriteLevel(files, name, false, 50, "P10", "P10", {"P10"});
    WriteCatalogue(files, c.tutorial, c.main);
    Log::Capture log;
    Launch();
    std::vector<std::string> played;
    for (std::size_t i = 0; i < c.played.size(); ++i) {
      const LevelInfo* level = game->CurrentLevel();
      played.push_back(level ? level->GetName() : "");
      StartLevel();
      EXPECT_TRUE(game->IsStarted());
      game->NextLevel();
      world.Step(2);
    }
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line));
    for (const std::string& event : data.Progression()) EXPECT_NE(event.back(), ' ') << event;
  }
}

}  // namespace
}  // namespace aegis::testing

namespace aegis::testing {
namespace {

// The developer overlay in the small game scene.
class GuiTest : public GameLogicTest {
 protected:
  void LaunchWithOverlay(bool show) {
    Gui::showOverlay = show;
    std::string scene = kGameScene;
    scene.replace(scene.rfind("]}"), 2, R"(,
      {"id": "params", "name": "Params", "components": [{"$type": "Params"}]},
      {"id": "gui", "name": "Gui", "parent": "#ui", "components": [{"$type": "Gui",
        "restartButton": "#restart", "changeDragSettingsButton": "#drag", "moveDistInfoLabel": "#info",
        "frameInfoLabel": "#frame"}]},
      {"id": "restart", "parent": "#gui", "components": [{"$type": "Image"}, {"$type": "Button"}]},
      {"id": "drag", "parent": "#gui", "components": [{"$type": "Image"}, {"$type": "Button"}],
       "children": [{"name": "Text", "components": [{"$type": "Text"}]}]},
      {"id": "info", "parent": "#gui", "components": [{"$type": "Text"}]},
      {"id": "frame", "parent": "#gui", "components": [{"$type": "Text"}]}
    ]})");
    ASSERT_TRUE(LoadScene(files, "Test", scene));
    game = GameLogic::Instance.get();
    world.Step(2);
  }
  void TearDown() override {
    Gui::showOverlay = false;
    GameLogicTest::TearDown();
  }
};

TEST_F(GuiTest, RestartRebuildsTheFirstGeneratorAndTheOtherButtonFlipsTheDragSetup) {
  LaunchWithOverlay(true);
  Gui* gui = Gui::Instance.get();
  ASSERT_NE(gui, nullptr);
  EnvGenerate* env = FindObjectOfType<EnvGenerate>();
  const Ref<GameObject> before(env->Environment());
  const std::size_t pieces = FindObjectOfType<LevelGenerator>()->ObjectsInGame().size();
  gui->restartButton->Press();
  world.Step();
  EXPECT_FALSE(before);
  EXPECT_NE(env->Environment(), nullptr);
  EXPECT_EQ(FindObjectOfType<LevelGenerator>()->ObjectsInGame().size(), pieces);

  Text* label =
      gui->changeDragSettingsButton->transform->Find("Text")->gameObject->GetComponent<Text>();
  EXPECT_EQ(label->text, "Set Bigger Drag Diff");
  gui->changeDragSettingsButton->Press();
  world.Step();
  EXPECT_TRUE(Params::Instance->isBiggerDragSetupEnabled);
  EXPECT_EQ(label->text, "Set Init Drag Diff");
}

TEST_F(GuiTest, ShowsTheFrameTimeAndDrawCallsFourTimesASecond) {
  LaunchWithOverlay(true);
  Text* label = Gui::Instance->frameInfoLabel.get();
  ASSERT_NE(label, nullptr);
  label->SetText("");
  int frames = 0;
  while (label->text.empty() && frames < 60) {
    world.Step();
    ++frames;
  }
  ASSERT_LE(frames, 16);
  label->SetText("");
  world.Step(10);  // 1/60 s frames: not yet a quarter second since that refresh
  EXPECT_EQ(label->text, "");
  world.Step(6);
  EXPECT_EQ(label->text, "16.7 ms / 0 draws");  // no GL here: nothing is drawn
}

TEST_F(GuiTest, HiddenWithoutTheFlagYetStillTakesTheTimerText) {
  LaunchWithOverlay(false);
  Gui* gui = Gui::Instance.get();
  ASSERT_NE(gui, nullptr);
  EXPECT_FALSE(gui->gameObject->activeSelf());
  gui->SetMoveDistInfoLabelText("1.5");
  EXPECT_EQ(gui->moveDistInfoLabel->text, "1.5");
}

TEST_F(GameLogicTest, TheLevelCounterShowsTheAdvancesPlusOneAndFollowsEachLevel) {
  Prefs::SetInt("l", 4);
  std::string scene = kGameScene;
  scene.replace(scene.rfind("]}"), 2, R"(,
    {"id": "count", "parent": "#ui", "components": [{"$type": "Text"}, {"$type": "LevelCountText"}]}]})");
  ASSERT_TRUE(LoadScene(files, "Test", scene));
  Text* label = FindObjectOfType<LevelCountText>()->GetComponent<Text>();
  EXPECT_EQ(label->text, "LEVEL 5");
  world.Step(2);
  GameLogic::Instance->NextLevel();
  EXPECT_EQ(label->text, "LEVEL 6");
}

}  // namespace
}  // namespace aegis::testing
