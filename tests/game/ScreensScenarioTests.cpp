// The shipped game from a fresh data folder, as a player meets it: the boot scene asks for
// consent, loads the game, two levels are won and one lost, and a theme is bought in the store
// opened from the start popup; the preference store then holds the coins, the theme and the
// consent.
#include <gtest/gtest.h>

#include "economy/CurrencyStorage.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/ShippedGameTest.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "store/StorePopup.h"
#include "store/VisualHandler.h"
#include "store/VisualManager.h"
#include "support/TestWorld.h"
#include "ui/GameScreen.h"
#include "ui/PopupTapper.h"
#include "ui/StartGamePopup.h"

namespace aegis::testing {
namespace {

class ScreensScenario : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    opened = Popup::AnyOpened.Add([this](const std::string& n) { openedNames.push_back(n); });
  }
  void TearDown() override {
    Popup::AnyOpened.Remove(opened);
    ShippedGameTest::TearDown();
  }
  GameLogic* game() const { return GameLogic::Instance.get(); }
  // Steps until the level plays (the tapper took the start popup), gives the verdict and steps
  // until the next run waits at its start popup.
  void Play(bool win) {
    ASSERT_TRUE(world.StepUntil([&] { return game() && game()->IsStarted(); }, 900));
    const int before = restarts;
    win ? game()->LevelWin() : game()->LevelFail();
    ASSERT_TRUE(world.StepUntil([&] { return restarts > before; }, 1500));
  }
  // A press and release of the pointer on the middle of a UI element.
  void Tap(Component* element) {
    const Vector2 at = element->GetComponent<RectTransform>()->screenRect().center();
    Input::SetScriptedPointer(at, true);
    world.Step();
    Input::SetScriptedPointer(at, false);
    world.Step();
  }

  Event<const std::string&>::Token opened = 0;
  std::vector<std::string> openedNames;
  int restarts = 0;
};

TEST_F(ScreensScenario, FreshLaunchConsentTwoWinsALossAndAThemeBoughtInTheStore) {
  Log::Capture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[0]));
  ASSERT_TRUE(world.StepUntil([&] { return game() != nullptr; }, 600)) << "the game never loaded";
  EXPECT_EQ(openedNames.front(), "LicensePopup");
  EXPECT_EQ(Prefs::GetInt("LicenseAccept"), 1);
  GameLogic::LevelChanged.Add([&] { ++restarts; });

  Play(true);
  Play(true);
  Play(false);
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 90.0);  // 3 civilians saved twice, 15 coins each

  // At the next start popup: open the store, buy the first theme on offer.
  ASSERT_TRUE(world.StepUntil([&] { return StartGamePopup::Instance.get() != nullptr; }, 60));
  PopupTapper::Disable();
  StartGamePopup::Instance->OpenStore();
  world.Step(30);
  auto& popups = GameScreen::Instance->CurrentPopupsP;
  StorePopup* store = popups.empty() ? nullptr : dynamic_cast<StorePopup*>(popups.back().get());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->_buttons.priceBuy->text, "BUY  75");
  EXPECT_EQ(store->_crystalCount->text, "90");
  Tap(store->_buttons.buyButton.get());
  EXPECT_EQ(store->_crystalCount->text, "15");
  EXPECT_FALSE(game()->IsStarted());  // shopping does not start the level
  EXPECT_EQ(VisualManager::SelectedVisual()->GetName(), "Desert");

  EXPECT_EQ(CurrencyStorage::CoinsCount(), 15.0);
  EXPECT_EQ(Prefs::GetString("Theme_locked_desert"), "False");
  EXPECT_EQ(Prefs::GetString("SelectedPlayerID_Theme"), "desert");
  EXPECT_EQ(Prefs::GetInt("LicenseAccept"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace aegis::testing
