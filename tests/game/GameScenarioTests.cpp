// The shipped game scene, headless, with a fresh data folder: popups are tapped through the
// pointer as a player would, verdicts are scripted; the tutorial and then the main levels go by
// and the preference store keeps the counters.
#include <gtest/gtest.h>

#include "audio/BackgroundSound.h"
#include "audio/SoundFx.h"
#include "combat/BossSlider.h"
#include "combat/BulletProjectile.h"
#include "combat/CivilHuman.h"
#include "combat/Gun.h"
#include "combat/UnitEnemy.h"
#include "config/ConfigHandler.h"
#include "config/LevelsConfig.h"
#include "control/PlayerMovement.h"
#include "game/EnvGenerate.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/LevelGenerator.h"
#include "game/ShippedGameTest.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"
#include "support/TestWorld.h"
#include "ui/Popup.h"
#include "ui/PopupTapper.h"

namespace aegis::testing {
namespace {

class GameScenario : public ShippedGameTest {
 protected:
  // Steps until the level has started (the start popup was tapped), then gives the verdict and
  // steps until the next start has begun (the level after a win, the same one after a fail).
  void Play(bool win) {
    ASSERT_TRUE(world.StepUntil([&] { return game()->IsStarted(); }, 600))
        << "start popup not tapped";
    const int before = restarts;
    if (win)
      game()->LevelWin();
    else
      game()->LevelFail();
    ASSERT_TRUE(world.StepUntil([&] { return restarts > before; }, 1200)) << "no restart";
  }
  GameLogic* game() const { return GameLogic::Instance.get(); }
  std::vector<std::string> PieceNames() const {
    std::vector<std::string> names;
    for (const auto& p : FindObjectOfType<LevelGenerator>()->ObjectsInGame())
      names.push_back(p->GetName());
    return names;
  }

  int restarts = 0;
};

TEST_F(GameScenario, TutorialThenMainLevelsAdvanceAndTheCountersPersist) {
  Log::Capture log;
  ASSERT_GE(SceneManager::BuildList().size(), 2u);  // boot, game, then any others
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
  GameLogic::LevelChanged.Add([&] { ++restarts; });
  bool winSounded = false;
  const auto token = Popup::AnyOpened.Add([&](const std::string& name) {
    if (name != "Level Win Sequence") return;
    for (SoundFx* fx : FindObjectsOfType<SoundFx>())
      winSounded |= fx->audioSource->clip && fx->audioSource->clip->GetName() == "Win";
  });
  world.Step();
  EXPECT_EQ(game()->CurrentLevel()->GetName(), "Tutorial1");
  EXPECT_EQ(PieceNames(), (std::vector<std::string>{"Start", "ArenaTutorial1", "Finish"}));
  EXPECT_EQ(FindObjectOfType<EnvGenerate>()->Environment()->transform->position(),
            Vector3(0, 0, -10));
  AudioSource* music = BackgroundSound::Instance->src.get();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip->GetName(), "BackgroundMusic");

  Play(true);  // Tutorial1
  Play(true);  // Tutorial2
  EXPECT_EQ(game()->CurrentLevel()->GetName(), "Level1");
  EXPECT_EQ(PieceNames(),
            (std::vector<std::string>{"Start", "ArenaBurst", "Grove", "Meadow", "Finish"}));
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogEndDistance, 64.f);
  Play(true);   // Level1
  Play(false);  // Level2, lost: the lose popup restarts it
  EXPECT_EQ(game()->CurrentLevel()->GetName(), "Level2");
  EXPECT_EQ(Prefs::GetInt("ATTEMPT_COUNT_1"), 2);
  const int mainLevels = static_cast<int>(ConfigHandler::Levels()->main.size());
  ASSERT_GE(mainLevels, 2);
  for (int i = 0; i < mainLevels; ++i) Play(true);  // Level2 .. the last, then Level1 again
  EXPECT_EQ(game()->CurrentLevel()->GetName(), "Level2");
  EXPECT_TRUE(winSounded);
  Popup::AnyOpened.Remove(token);

  std::vector<std::string> expected = {
      "Complete Tutorial1", "Start Tutorial2", "Complete Tutorial2", "Start Level1",
      "Complete Level1",    "Start Level2",    "Fail Level2",        "Start Level2"};
  for (int n = 2; n <= mainLevels; ++n) {
    expected.push_back("Complete Level" + std::to_string(n));
    expected.push_back("Start Level" + std::to_string(n % mainLevels + 1));
  }
  expected.insert(expected.end(), {"Complete Level1", "Start Level2"});
  EXPECT_EQ(data.Progression(), expected);

  // On disk, as the next launch will find them.
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(data.dir()));
  EXPECT_EQ(Prefs::GetInt("LevelNumberT"), 2);
  EXPECT_EQ(Prefs::GetInt("LevelNumberG"), 1);
  EXPECT_EQ(Prefs::GetInt("l"), mainLevels + 3);
  EXPECT_EQ(Prefs::GetString("LEVELNUM"), std::to_string(mainLevels + 4));
  EXPECT_EQ(Prefs::GetInt("TUTORIAL_COMPLETED"), 1);
  EXPECT_EQ(Prefs::GetInt("ATTEMPT_COUNT_1"), 1);
  EXPECT_EQ(Prefs::GetInt("sound_enabled"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The HUD's boss slider is up while a boss fight plays, every fourth main level, and down on
// every other level, also on the one after a boss, whose marker went with its level.
TEST_F(GameScenario, TheBossSliderShowsOnEveryFourthMainLevelOnly) {
  Log::Capture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
  GameLogic::LevelChanged.Add([&] { ++restarts; });
  const int tutorial = static_cast<int>(ConfigHandler::Levels()->tutorial.size());
  const int mainLevels = static_cast<int>(ConfigHandler::Levels()->main.size());
  ASSERT_GE(mainLevels, 4);
  for (int i = 0; i < tutorial + mainLevels; ++i) {
    ASSERT_TRUE(world.StepUntil([&] { return game()->IsStarted(); }, 600));
    world.Step(2);
    const BossSlider* slider = FindObjectOfType<BossSlider>();
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->_group);
    const int n = i - tutorial + 1;  // the main level's number, 0 or less in the tutorial
    EXPECT_EQ(slider->_group->alpha, n > 0 && n % 4 == 0 ? 1.f : 0.f)
        << game()->CurrentLevel()->GetName();
    Play(true);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The shield off the field: the enemies' bullets reach the civilians and the level is lost; the
// restart rebuilds the fight with living units.
TEST_F(GameScenario, WithoutTheShieldTheFirstFightIsLostAndTheRestartBringsFreshUnits) {
  Log::Capture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
  GameLogic::LevelChanged.Add([&] { ++restarts; });
  std::vector<bool> verdicts;
  const auto token =
      GameLogic::VerdictGiven.Add([&](bool win, const std::string&) { verdicts.push_back(win); });
  auto living = [](auto units) {
    int n = 0;
    for (UnitHolder* u : units) n += u->unit() && !u->unit()->IsDead();
    return n;
  };
  ASSERT_TRUE(world.StepUntil([&] { return game()->IsStarted(); }, 600));
  ASSERT_NE(FindObjectOfType<PlayerMovement>(), nullptr);
  FindObjectOfType<PlayerMovement>()->gameObject->SetActive(false);
  EXPECT_EQ(living(FindObjectsOfType<CivilHuman>()), 3);
  EXPECT_EQ(living(FindObjectsOfType<EnemyTerrorist>()), 2);
  bool shot = false;
  ASSERT_TRUE(world.StepUntil(
      [&] {
        shot |= !FindObjectsOfType<BulletProjectile>().empty();
        return !verdicts.empty();
      },
      60 * 60));
  EXPECT_TRUE(shot);
  EXPECT_EQ(verdicts, std::vector<bool>{false});
  EXPECT_EQ(living(FindObjectsOfType<CivilHuman>()), 0);

  const int before = restarts;
  ASSERT_TRUE(world.StepUntil([&] { return restarts > before && game()->IsStarted(); }, 1200));
  EXPECT_EQ(game()->CurrentLevel()->GetName(), "Tutorial1");
  EXPECT_EQ(FindObjectsOfType<CivilHuman>().size(), 3u);
  EXPECT_EQ(living(FindObjectsOfType<CivilHuman>()), 3);
  EXPECT_EQ(living(FindObjectsOfType<EnemyTerrorist>()), 2);
  GameLogic::VerdictGiven.Remove(token);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A restart from Playing puts the run back behind the start popup: while it is up nobody
// fires and no verdict counts, however long the player takes.
TEST_F(GameScenario, AfterARestartNobodyFiresUnderTheStartPopup) {
  // Until the tutorial is completed the first level's lesson closes the start popup itself.
  Prefs::SetInt("TUTORIAL_COMPLETED", 1);
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
  ASSERT_TRUE(world.StepUntil([&] { return game()->IsStarted(); }, 600));
  PopupTapper::Disable();
  world.StepSeconds(1.f);
  int shots = 0, verdicts = 0;
  const auto shot = Gun::OnShot.Add([&] { ++shots; });
  const auto verdict = GameLogic::VerdictGiven.Add([&](bool, const std::string&) { ++verdicts; });
  game()->Restart();
  world.StepSeconds(20.f);
  EXPECT_FALSE(game()->IsStarted());
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(verdicts, 0);
  PopupTapper::Enable(0.5f);
  ASSERT_TRUE(world.StepUntil([&] { return game()->IsStarted(); }, 600));
  EXPECT_TRUE(world.StepUntil([&] { return shots > 0; }, 60 * 20));
  Gun::OnShot.Remove(shot);
  GameLogic::VerdictGiven.Remove(verdict);
}

}  // namespace
}  // namespace aegis::testing
