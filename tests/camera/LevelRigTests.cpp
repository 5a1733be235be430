// The shipped game scene's camera rig: framing under the start popup, play once the run starts,
// a shake when a civilian dies, the closer look on the win, framing again on the restart.
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/CameraManager.h"
#include "camera/PlayerDeathCameraShake.h"
#include "combat/PlayerStats.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/assets/SceneLoader.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"
#include "ui/StartGamePopup.h"

namespace aegis {
namespace {

TEST(LevelRig, StatesFollowTheRunAndADeathShakes) {
  testing::TestWorld world;
  testing::TempDataFolder data;
  const auto previousRoot = Resources::Root();
  Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
  ASSERT_TRUE(Prefs::Open(data.dir()));
  Prefs::SetInt("TUTORIAL_COMPLETED", 1);  // the start popup waits for the player
  Input::SetScreenSize(540, 960);
  SceneLoader::Install();
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
  auto state = [] {
    const CameraStateSwitcher* s =
        CameraManager::Instance ? CameraManager::Instance->States() : nullptr;
    return s && s->State() ? s->State()->GetName() : std::string("none");
  };
  ASSERT_TRUE(world.StepUntil([] { return static_cast<bool>(StartGamePopup::Instance); }, 60));
  world.StepSeconds(1.f);
  EXPECT_EQ(state(), "Framing");
  const float framedY = CameraManager::Instance->transform->position().y;
  EXPECT_GT(framedY, 1.f) << "higher while the popup is up";

  StartGamePopup::Instance->Close();
  ASSERT_TRUE(world.StepUntil([] { return GameLogic::Instance->IsStarted(); }, 120));
  world.StepSeconds(1.f);
  EXPECT_EQ(state(), "Play");
  EXPECT_NEAR(CameraManager::Instance->transform->position().y, 0.f, 0.1f);

  auto* shake = FindObjectOfType<PlayerDeathCameraShake>();
  ASSERT_NE(shake, nullptr);
  const auto* noise = shake->GetComponent<VirtualCamera>()->GetStage<GradientNoise>();
  PlayerStats* stats = FindObjectOfType<PlayerStats>();
  ASSERT_TRUE(stats && !stats->civilsHumans.empty());
  stats->civilsHumans[0]->unit->health->DealDamage(100);
  world.Step(4);
  EXPECT_TRUE(shake->IsShaking());
  EXPECT_GT(noise->amplitudeGain, 0.f);
  world.StepSeconds(1.f);
  EXPECT_EQ(noise->amplitudeGain, 0.f);

  GameLogic::Instance->LevelWin();
  world.Step();
  EXPECT_EQ(state(), "Win");
  GameLogic::Instance->Restart();
  world.Step();
  EXPECT_EQ(state(), "Framing");
  Prefs::Close();
  Resources::SetRoot(previousRoot);
}

}  // namespace
}  // namespace aegis
