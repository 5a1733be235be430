// The win popup's payout: its currency, per civilian still alive.
#include <gtest/gtest.h>

#include "combat/AllUnitDeathChecker.h"
#include "combat/CivilHuman.h"
#include "combat/CombatTestSupport.h"
#include "economy/EconomyTestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "ui/WinPopup.h"

namespace aegis::testing {
namespace {

// Builds a row of civilians under a death checker, then opens a win popup that pays out as it is
// activated. The popup takes no list of civilians: it depends on the checker, so Civilians must
// run before Open. Both helpers wire their objects while inactive, because activation is what
// starts them. The text pointers are filled by Open and are not valid before it.
class WinPayout : public EconomyTest {
 protected:
  // A civilians' checker over `count` civilians; returns their health.
  std::vector<Health*> Civilians(int count) {
    std::vector<Health*> out;
    GameObject* root = GameObject::Create("Civilians");
    root->SetActive(false);
    for (int i = 0; i < count; ++i) {
      GameObject* go = GameObject::Create("Civil", root->transform);
      Unit* u = AddUnit(go, 1, false);
      go->SetActive(false);
      auto* c = go->AddComponent<CivilHuman>();
      c->unit = u;
      c->_unit = u;
      go->SetActive(true);
      out.push_back(u->health.get());
    }
    // Added after the civilians exist and woken with them, so the checker finds its units in
    // place.
    root->AddComponent<AllUnitDeathChecker>()->LoseOrWin = true;
    root->SetActive(true);
    return out;
  }
  WinPopup* Open(Currency* added) {
    GameObject* go = GameObject::Create("WinPopup");
    go->SetActive(false);
    saved = GameObject::Create("Saved", go->transform)->AddComponent<Text>();
    money = GameObject::Create("Money", go->transform)->AddComponent<Text>();
    auto* popup = go->AddComponent<WinPopup>();
    popup->Added = added;
    popup->SaveCounts = saved;
    popup->MoneyText = money;
    go->SetActive(true);
    return popup;
  }
  Text* saved = nullptr;
  Text* money = nullptr;
};

TEST_F(WinPayout, PaysForEveryCivilianStillAliveOnce) {
  auto* coins = Asset<Currency>("Economy/Coins", R"({"$type": "Currency", "StartCount": 10})");
  std::vector<Health*> civs = Civilians(5);
  // These units are created with a health of 1, so one point of damage kills.
  civs[0]->DealDamage(1);
  civs[3]->DealDamage(1);
  WinPopup* popup = Open(coins);
  // Three of five survive and bring 15 each: 45 on top of the 10 the currency starts with.
  EXPECT_EQ(coins->Count(), 55);
  EXPECT_EQ(saved->text, "3");
  EXPECT_EQ(money->text, "45");
  popup->gameObject->SetActive(false);
  popup->gameObject->SetActive(true);  // enabled again: still one payment
  EXPECT_EQ(coins->Count(), 55);
}

TEST_F(WinPayout, WithoutTheCiviliansCheckerNothingIsPaid) {
  auto* coins = Asset<Currency>("Economy/Coins", R"({"$type": "Currency"})");
  Log::Capture log;
  // Civilians was not called, so the popup has no checker to count from and must report that
  // instead of paying.
  Open(coins);
  EXPECT_EQ(coins->Count(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "WinPopup"));
}

}  // namespace
}  // namespace aegis::testing
