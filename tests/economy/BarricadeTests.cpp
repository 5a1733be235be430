// Barricades: bought one at a time, standing by the upgrade level, gone at their first hit and
// back at every level change.
#include <gtest/gtest.h>

#include "economy/CurrencyStorage.h"
#include "economy/EconomyTestSupport.h"
#include "economy/MonoProduct.h"
#include "economy/Prices.h"
#include "economy/Rewards.h"
#include "economy/SavingBarages.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"

namespace aegis::testing {
namespace {

class Barricades : public EconomyTest {
 protected:
  // An upgrade asset with `levels` levels standing 0, 1, 2 … barricades, and an arena with
  // three barricades of 2 HP.
  SavingBarages* Arena(int levels = 4) {
    std::string list;
    for (int i = 0; i < levels; ++i)
      list += std::string(i ? "," : "") + R"({"$type": "BarragesUpgrade", "BarragesCount": )" +
              std::to_string(i) + "}";
    files.Write("Upgrades/Barricades", R"({"$type": "UpgradeSO", "Upgrades": [)" + list + "]}");
    GameObject* root = Spawn("Arena", R"({"id": "root", "name": "Arena",
      "components": [{"$type": "SavingBarages", "UpgradeSo": "@Upgrades/Barricades",
                      "Objects": ["#b0/Health", "#b1/Health", "#b2/Health"]}],
      "children": [
        {"id": "b0", "name": "B0", "components": [{"$type": "Health", "MaxHP": 2}]},
        {"id": "b1", "name": "B1", "components": [{"$type": "Health", "MaxHP": 2}]},
        {"id": "b2", "name": "B2", "components": [{"$type": "Health", "MaxHP": 2}]}]})");
    world.Step();
    return root ? root->GetComponent<SavingBarages>() : nullptr;
  }
  // Which barricades stand, as "101".
  static std::string Standing(const SavingBarages* s) {
    std::string out;
    for (const Ref<Health>& h : s->Objects) out += h->gameObject->activeSelf() ? '1' : '0';
    return out;
  }
};

TEST_F(Barricades, BoughtOneAtATimeUpToTheNumberOfObjects) {
  SavingBarages* s = Arena();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Standing(s), "000");  // fresh install: level 0
  std::vector<int> reported;
  s->UpgradeSo->Upgraded().Add(
      [&](IUpgrade* u) { reported.push_back(dynamic_cast<BarragesUpgrade*>(u)->BarragesCount); });
  std::vector<int> stored;
  for (int i = 0; i < 4; ++i) {
    s->AddBarage();
    stored.push_back(Prefs::GetInt("BARAGES_COUNT"));
  }
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 3}));  // the last call reports the cap again
  EXPECT_EQ(Prefs::GetInt("Upgrades.Barricades"), 3);
  EXPECT_EQ(Standing(s), "111");
}

TEST_F(Barricades, UnlockAnswerFollowsTheBoughtCount) {
  Arena();
  BaragesReward reward;
  const bool expected[] = {true, true, false, false};  // one less than the cap of 3
  for (int count = 0; count < 4; ++count) {
    Prefs::SetInt("BARAGES_COUNT", count);
    EXPECT_EQ(reward.IsUnlock(), expected[count]) << count;
    EXPECT_EQ(reward.CanGrant(), count < 3) << count;
  }
}

TEST_F(Barricades, HitBarricadeStaysDownUntilTheNextLevelChange) {
  SavingBarages* s = Arena();
  s->AddBarage();
  s->AddBarage();
  EXPECT_EQ(Standing(s), "110");
  s->Objects[1]->DealDamage(1);  // any hit, however small
  world.Step();
  EXPECT_EQ(Standing(s), "100");
  s->Objects[0]->DealDamage(1);
  EXPECT_EQ(Standing(s), "000");
  GameLogic::LevelChanged.Invoke();
  EXPECT_EQ(Standing(s), "110");
  for (const Ref<Health>& h : s->Objects) EXPECT_EQ(h->HP, 2);
  // Buying mid-level brings back what was knocked down, healed.
  s->Objects[0]->DealDamage(1);
  s->AddBarage();
  EXPECT_EQ(Standing(s), "111");
  EXPECT_EQ(s->Objects[0]->HP, 2);
}

TEST_F(Barricades, ShortUpgradeListIsReportedAndTheBoughtCountStands) {
  Log::Capture log;
  SavingBarages* s = Arena(2);  // levels for 0 and 1 barricades only
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has 2 upgrade levels for 3 barricades"));
  s->AddBarage();
  s->AddBarage();
  EXPECT_EQ(Standing(s), "110");
  GameLogic::LevelChanged.Invoke();
  EXPECT_EQ(Standing(s), "110");
}

TEST_F(Barricades, StoreButtonNeverTakesCoinsAtTheCap) {
  auto* coins = Asset<Currency>("Economy/Coins", R"({"$type": "Currency", "StartCount": 1000})");
  SavingBarages* s = Arena();
  GameObject* go = GameObject::Create("BuyBarricade");
  auto* button = go->AddComponent<MonoProduct>();
  auto price = std::make_shared<CurrencyPrice>();
  price->Currency = coins;
  price->Count = 100;
  button->Product.Price = price;
  button->Product.Reward = std::make_shared<BaragesReward>();
  for (int i = 0; i < 5; ++i) button->Buy();
  EXPECT_EQ(Standing(s), "111");
  EXPECT_EQ(coins->Count(), 700);
  EXPECT_FALSE(button->CanPayAndGrant());
  // Without barricades in the level there is nothing to buy either.
  Prefs::SetInt("BARAGES_COUNT", 0);
  Object::Destroy(s->gameObject);
  world.Step();
  button->Buy();
  EXPECT_EQ(coins->Count(), 700);
}

}  // namespace
}  // namespace aegis::testing
