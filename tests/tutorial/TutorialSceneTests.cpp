// The shipped first level on a fresh data folder: the lesson slows time at the first shot with
// the hint up, a drag gives time back and takes the hint away.
#include <gtest/gtest.h>

#include <filesystem>

#include "combat/CivilHuman.h"
#include "combat/PlayerStats.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/assets/SceneLoader.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"
#include "tutorial/TutorialHint.h"

namespace aegis {
namespace {

int DeadCivilians() {
  int dead = 0;
  if (const PlayerStats* stats = FindObjectOfType<PlayerStats>())
    for (const Ref<CivilHuman>& c : stats->civilsHumans)
      if (c && c->unit && c->unit->IsDead()) ++dead;
  return dead;
}

TEST(TutorialLevel, SlowsAtTheFirstShotWithTheHintUntilTheDrag) {
  testing::TestWorld world;
  testing::TempDataFolder data;
  const auto previousRoot = Resources::Root();
  Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
  ASSERT_TRUE(Prefs::Open(data.dir()));
  Input::SetScreenSize(540, 960);
  SceneLoader::Install();
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
  // Nobody presses: the lesson itself closes the start popup.
  ASSERT_TRUE(world.StepUntil([] { return GameLogic::Instance->IsStarted(); }, 120));
  ASSERT_TRUE(world.StepUntil([] { return Time::timeScale < 0.2f; }, 60 * 10));
  TutorialHint* hint = FindObjectOfType<TutorialHint>();
  ASSERT_NE(hint, nullptr);
  world.StepSeconds(0.5f);
  EXPECT_TRUE(hint->IsShown());
  EXPECT_EQ(DeadCivilians(), 0) << "the first bullet is slowed well before it lands";
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime, Time::timeScale * 0.02f);

  world.SetPointer({270.f, 250.f}, true);
  world.Step();
  world.SetPointer({330.f, 260.f}, true);
  world.Step(5);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
  world.SetPointer({330.f, 260.f}, false);
  world.StepSeconds(0.5f);
  EXPECT_FALSE(hint->IsShown());
  Prefs::Close();
  Resources::SetRoot(previousRoot);
}

}  // namespace
}  // namespace aegis
