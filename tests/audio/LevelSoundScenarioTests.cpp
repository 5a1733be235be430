// The shipped game's music and death sounds, headless from the boot scene on: the menus' loop
// plays through the load and under the start popup, the play loop while the level runs, the
// menus' loop again after the verdict or a restart; each death asks for its sound once.
#include <gtest/gtest.h>

#include <map>

#include "audio/BackgroundSound.h"
#include "audio/SoundFx.h"
#include "audio/SoundPlayer.h"
#include "combat/CivilHuman.h"
#include "combat/UnitEnemy.h"
#include "game/GameLogic.h"
#include "game/ShippedGameTest.h"
#include "platform/core/Log.h"

namespace aegis::testing {
namespace {

class LevelSounds : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    token = SoundPlayer::AnyPlayed.Add([this](const std::string& name) { ++asked[name]; });
  }
  void TearDown() override {
    SoundPlayer::AnyPlayed.Remove(token);
    ShippedGameTest::TearDown();
  }
  static GameLogic* game() { return GameLogic::Instance.get(); }
  static AudioSource* music() { return BackgroundSound::Instance->src.get(); }
  // The track that sounds once a switch has had its time.
  std::string Heard() {
    world.StepSeconds(BackgroundSound::Instance->switchSeconds + 0.1f);
    AudioSource* src = music();
    return src->isPlaying() && src->clip ? src->clip->GetName() : std::string("silence");
  }
  // Until someone dies and for each further hit on the dead.
  static void Kill(UnitHolder* u) {
    for (int i = 0; i < 5; ++i) u->unit()->health->DealDamage(1);
  }
  // Players of a sound that exist now, by the clip's name prefix.
  static int Players(const std::string& prefix) {
    int n = 0;
    for (SoundFx* fx : FindObjectsOfType<SoundFx>())
      n += fx->audioSource->clip && fx->audioSource->clip->GetName().rfind(prefix, 0) == 0;
    return n;
  }

  std::map<std::string, int> asked;
  Event<const std::string&>::Token token = 0;
};

TEST_F(LevelSounds, TheMusicFollowsTheRunAndEachDeathSoundsOnce) {
  Log::Capture log;
  Prefs::SetInt("TUTORIAL_COMPLETED", 1);  // the first lesson would close the start popup
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[0]));
  world.Step();
  AudioSource* boot = music();
  ASSERT_TRUE(boot->isPlaying());
  EXPECT_EQ(boot->clip->GetName(), "BackgroundMusic");

  ASSERT_TRUE(world.StepUntil([] { return game() != nullptr; }, 600)) << "no game scene";
  world.Step();
  EXPECT_EQ(music(), boot);  // the same loop on: not started again at the load
  EXPECT_EQ(Heard(), "BackgroundMusic");
  EXPECT_FALSE(game()->IsStarted());

  ASSERT_TRUE(world.StepUntil([] { return game()->IsStarted(); }, 600));
  EXPECT_EQ(Heard(), "GameMusic");

  std::vector<EnemyTerrorist*> enemies = FindObjectsOfType<EnemyTerrorist>();
  std::vector<CivilHuman*> civilians = FindObjectsOfType<CivilHuman>();
  ASSERT_GE(enemies.size(), 2u);
  ASSERT_GE(civilians.size(), 2u);
  Kill(enemies[0]);
  Kill(civilians[0]);
  EXPECT_EQ(asked["EnemyDie"], 1);
  EXPECT_EQ(asked["CivilDie"], 1);
  EXPECT_EQ(Players("EnemyDie"), 1);  // real players with the catalogue's clips
  EXPECT_EQ(Players("CivilDie"), 1);

  Prefs::SetInt("MusicState", 0);  // the settings' switch, through a track change
  SoundPlayer::InvokeEvents();
  game()->LevelFail();
  EXPECT_EQ(Heard(), "BackgroundMusic");
  EXPECT_TRUE(music()->mute);

  // Started again, then restarted from play: back behind the start popup, with the menus' loop.
  ASSERT_TRUE(world.StepUntil([] { return game()->IsStarted(); }, 1200));
  EXPECT_EQ(Heard(), "GameMusic");
  game()->Restart();
  EXPECT_EQ(Heard(), "BackgroundMusic");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace aegis::testing
