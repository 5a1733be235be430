// The win sequence end to end in a small game scene: win popup, unlock popup, next level.
#include <gtest/gtest.h>

#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/GlobalParameters.h"
#include "support/TestWorld.h"
#include "ui/GameScreen.h"
#include "ui/PointerDown.h"

namespace aegis::testing {
namespace {

TEST(WinSequence, ChainsTheWinAndUnlockPopupsIntoTheNextLevel) {
  TestWorld world;
  TempAssets files;
  TempDataFolder data;
  WriteSimpleLevels(files, 1, 2);
  WritePopups(files);
  ASSERT_TRUE(LoadScene(files, "Test", kGameScene));
  std::vector<std::string> opened;
  const auto token = Popup::AnyOpened.Add([&](const std::string& n) { opened.push_back(n); });
  world.Step(2);
  GameScreen* screen = GameScreen::Instance.get();
  GameLogic* game = GameLogic::Instance.get();
  auto top = [&] {
    return screen->CurrentPopupsP.empty() ? std::string()
                                          : screen->CurrentPopupsP.back()->GetName();
  };
  screen->CloseCurrentPopup();
  game->LevelWin();
  world.StepSeconds(3.1f);
  EXPECT_EQ(opened, (std::vector<std::string>{"StartGamePopup", "Level Win Sequence", "WinPopup"}));
  EXPECT_EQ(screen->CurrentPopupsP.size(), 2u);
  EXPECT_EQ(screen->CurrentPanels().size(), 2u);
  // The win popup ignores its backdrop.
  EXPECT_EQ(screen->CurrentPanels().back()->GetComponent<PointerDown>(), nullptr);

  screen->CloseCurrentPopup();
  world.Step();
  EXPECT_EQ(top(), "Unlock Skin Popup");
  EXPECT_EQ(Prefs::GetInt("l"), 0);
  EXPECT_EQ(GlobalParameters::DoubleLevelNumber(), 1.0);

  // A backdrop tap closes the unlock popup; the sequence closes itself and the next level waits
  // at its start popup.
  screen->CurrentPanels().back()->GetComponent<PointerDown>()->OnPointerDown({});
  EXPECT_EQ(Prefs::GetString("LEVELNUM"), "2");
  EXPECT_EQ(Prefs::GetInt("l"), 1);
  EXPECT_EQ(Prefs::GetInt("LevelNumberT"), 1);
  EXPECT_FALSE(game->IsStarted());
  world.Step();
  EXPECT_EQ(top(), "StartGamePopup");
  EXPECT_EQ(screen->CurrentPopupsP.size(), 1u);
  EXPECT_EQ(game->CurrentLevel()->GetName(), "M0");
  EXPECT_EQ(data.Progression(), (std::vector<std::string>{"Complete T0", "Start M0"}));
  Popup::AnyOpened.Remove(token);
}

}  // namespace
}  // namespace aegis::testing
