// The shipped game with a fresh data folder: wins pay coins, the skin bar fills and opens the
// next shield skin on schedule, six wins earn the winter theme, a theme bought in the store changes
// the world, and the store finds it all again after a restart.
#include <gtest/gtest.h>

#include "economy/Currency.h"
#include "economy/CurrencyStorage.h"
#include "economy/CurrencyTweener.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/ShippedGameTest.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "store/SkinVariant.h"
#include "store/SkinsManager.h"
#include "store/VisualHandler.h"
#include "store/VisualManager.h"
#include "store/VisualVariant.h"
#include "support/TestWorld.h"
#include "ui/PopupTapper.h"

namespace aegis::testing {
namespace {

class ShippedEconomy : public ShippedGameTest {
 protected:
  void Launch() {
    ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
    GameLogic::LevelChanged.Add([&] { ++restarts; });
    world.Step();
  }
  // Wins the level once it has started and steps into the next one.
  void Win() {
    ASSERT_TRUE(world.StepUntil([&] { return game()->IsStarted(); }, 600));
    const int before = restarts;
    game()->LevelWin();
    ASSERT_TRUE(world.StepUntil([&] { return restarts > before; }, 1200));
  }
  GameLogic* game() const { return GameLogic::Instance.get(); }
  // The shield skins standing now, by their SkinData names.
  static std::vector<std::string> ShieldLooks() {
    std::vector<std::string> out;
    for (SkinVariant* v : FindObjectsOfType<SkinVariant>())
      if (v->gameObject->activeInHierarchy()) out.push_back(v->_attachedSkin->GetName());
    return out;
  }

  int restarts = 0;
};

TEST_F(ShippedEconomy, WinsPayCoinsAndOpenSkinsOnSchedule) {
  Log::Capture log;
  Launch();
  Currency* coins = Resources::Load<Currency>("Economy/Coins");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->Count(), 0);
  std::vector<int> balances;
  std::vector<int> opened;
  std::vector<int> winterProgress;
  for (int i = 0; i < 6; ++i) {
    Win();
    balances.push_back(coins->Count());
    opened.push_back(SkinsManager::OpenedSkinsCount());
    winterProgress.push_back(Prefs::GetInt("PROGRESS_SELECTED_Theme_state_winter"));
  }
  for (std::size_t i = 1; i < balances.size(); ++i) EXPECT_GT(balances[i], balances[i - 1]);
  EXPECT_EQ(balances[0], 45);  // three civilians saved in the first tutorial
  EXPECT_EQ(opened, (std::vector<int>{1, 1, 1, 2, 2, 2}));  // a quarter of the bar per win
  // The winter theme is earned by playing six levels.
  EXPECT_EQ(winterProgress, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Prefs::GetString("Theme_locked_winter"), "False");
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 1);
  // The counter on the HUD runs to the balance.
  world.StepSeconds(1.f);
  CurrencyTweener* counter = FindObjectOfType<CurrencyTweener>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->CountText->text, std::to_string(coins->Count()));
  EXPECT_EQ(ShieldLooks(), std::vector<std::string>{"EmberMeadow"});
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ShippedEconomy, ThemeBoughtInTheStoreChangesTheWorldAndStaysAfterARestart) {
  Launch();
  VisualHandler* handler = VisualHandler::Instance.get();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->SelectedIDEGet(), "meadow");
  CurrencyStorage::SetCoinsCount(200);
  handler->SetSelectedAsID("desert");
  handler->ShowAtLockedE();
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 125.0);
  EXPECT_EQ(VisualManager::SelectedVisual()->GetName(), "Desert");
  EXPECT_EQ(ShieldLooks(), std::vector<std::string>{"AzureDesert"});
  std::size_t desert = 0, other = 0;
  for (VisualVariant* v : FindObjectsOfType<VisualVariant>())
    (v->Visual()->GetName() == "Desert" ? desert : other) += 1;
  EXPECT_GT(desert, 0u);
  EXPECT_EQ(other, 0u);

  // As at the next launch: the store and the world come back as they were left.
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(data.dir()));
  SkinsManager::_Forget();
  Launch();
  handler = VisualHandler::Instance.get();
  EXPECT_EQ(handler->SelectedIDEGet(), "desert");
  EXPECT_FALSE(handler->Elements()[1]->IsLocked());
  EXPECT_TRUE(handler->Elements()[2]->IsLocked());
  EXPECT_EQ(ShieldLooks(), std::vector<std::string>{"AzureDesert"});
}

}  // namespace
}  // namespace aegis::testing
