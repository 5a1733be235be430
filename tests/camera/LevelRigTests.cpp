// The shipped game scene's camera rig: framing under the start popup, play once the run starts,
// a shake when a civilian dies, a kick when an enemy does, the closer look on the win, framing
// again on the restart.
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/CameraKick.h"
#include "camera/CameraManager.h"
#include "camera/PlayerDeathCameraShake.h"
#include "combat/Game.h"
#include "combat/PlayerStats.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/assets/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"
#include "ui/StartGamePopup.h"

namespace aegis {
namespace {

// The shipped game scene at the portrait reference size, its start popup waiting for the player.
class LevelRig : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot = Resources::Root();
    Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
    ASSERT_TRUE(Prefs::Open(data.dir()));
    Prefs::SetInt("TUTORIAL_COMPLETED", 1);  // the start popup waits for the player
    Input::SetScreenSize(540, 960);
    SceneLoader::Install();
  }
  void TearDown() override {
    Prefs::Close();
    Resources::SetRoot(previousRoot);
  }
  bool LoadGame() { return SceneManager::LoadSceneNow(SceneManager::BuildList()[1]); }

  testing::TestWorld world;
  testing::TempDataFolder data;
  std::filesystem::path previousRoot;
};

TEST_F(LevelRig, StatesFollowTheRunAndADeathShakes) {
  ASSERT_TRUE(LoadGame());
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
}

// An enemy's fall kicks the camera: the kick starts on the death, holds while the game is
// paused, and ends with the camera exactly where it rested.
TEST_F(LevelRig, AnEnemyDeathKicksTheCameraAndItComesBackToRest) {
  Prefs::SetInt("LevelNumberT", 2);  // a main level: three gunmen, so one falling is no win
  ASSERT_TRUE(LoadGame());
  ASSERT_TRUE(world.StepUntil([] { return static_cast<bool>(StartGamePopup::Instance); }, 60));
  StartGamePopup::Instance->Close();
  ASSERT_TRUE(world.StepUntil([] { return GameLogic::Instance->IsStarted(); }, 120));
  Game::Instance->hasTimer = false;  // nobody fires: no civilian's shake in the way
  world.StepSeconds(2.f);            // the play state has settled

  auto* kick = FindObjectOfType<CameraKick>();
  ASSERT_NE(kick, nullptr);
  const Transform* cam = Camera::main()->transform;
  const Vector3 rest = cam->position();
  const Quaternion restRotation = cam->rotation();
  const Vector3 restLocal = kick->transform->localPosition();
  ASSERT_GE(Game::Instance->enemiesUnits.size(), 2u);
  Game::Instance->enemiesUnits[0]->health->DealDamage(1000);
  world.Step(3);
  EXPECT_TRUE(kick->IsKicking());
  const Vector3 kicked = cam->position();
  EXPECT_GT(Vector3::Distance(kicked, rest), 0.05f);

  GameLogic::Instance->IsPaused = true;
  world.StepSeconds(1.f);
  EXPECT_TRUE(kick->IsKicking()) << "a pause holds the kick";
  EXPECT_LT(Vector3::Distance(cam->position(), kicked), 1e-3f);
  GameLogic::Instance->IsPaused = false;

  world.StepSeconds(0.5f);
  EXPECT_FALSE(kick->IsKicking());
  EXPECT_EQ(kick->transform->localPosition(), restLocal);
  EXPECT_LT(Vector3::Distance(cam->position(), rest), 1e-3f) << cam->position() << " vs " << rest;
  EXPECT_LT(Quaternion::Angle(cam->rotation(), restRotation), 0.01f);
  EXPECT_FALSE(GameLogic::Instance->IsPaused);
}

}  // namespace
}  // namespace aegis
