// Currencies, prices, rewards, products and the level payout.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "economy/CurrencyChecker.h"
#include "economy/CurrencyStorage.h"
#include "economy/CurrencyTweener.h"
#include "economy/EconomyTestSupport.h"
#include "economy/LimitedCurrency.h"
#include "economy/MonoProduct.h"
#include "economy/Prices.h"
#include "economy/RewardInGame.h"
#include "economy/Rewards.h"
#include "economy/RuntimeCurrency.h"
#include "economy/ShopItemBase.h"
#include "economy/UpgradableShopItem.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Text.h"

namespace aegis::testing {
namespace {

// Adds a coin currency and a record of reported differences to the shared set-up. GoogleTest
// builds a new fixture for each test, so the record starts empty.
class Economy : public EconomyTest {
 protected:
  // The start value goes into the asset and not into the preferences. Until the first write the
  // balance is read from StartCount and no stored key exists.
  Currency* Coins(int start = 0) {
    return Asset<Currency>("Economy/Coins",
                           R"({"$type": "Currency", "StartCount": )" + std::to_string(start) + "}");
  }
  // Every difference the currency reports.
  void Watch(Currency* c) {
    // The listener is not taken off again, so watching the same currency twice would record its
    // changes twice.
    c->CountChanged.Add([this](int d) { reported.push_back(d); });
  }
  std::vector<int> reported;
};

TEST_F(Economy, CurrencyWritesClampAndReportTheirDifference) {
  // The reported difference is taken after clamping. From 10, a write of -5 stores 0 and reports
  // -10, not -15; from 40 with a maximum of 50, a write of 70 stores 50 and reports 10.
  struct Case {
    const char* asset;  // JSON of the currency
    int before;         // written first (unwatched); INT_MIN: nothing stored
    int write;
    int stored;
    int reportedDiff;
  };
  constexpr int kNone = std::numeric_limits<int>::min();
  const Case cases[] = {
      // Fresh install reads StartCount; the write reports from there.
      {R"({"$type": "Currency", "StartCount": 100})", kNone, 30, 30, -70},
      // Below zero stores 0 and reports the clamped difference.
      {R"({"$type": "Currency"})", 10, -5, 0, -10},
      // A write that changes nothing still reports.
      {R"({"$type": "Currency"})", 7, 7, 7, 0},
      {R"({"$type": "LimitedCurrency", "MaxCount": 50})", 40, 70, 50, 10},
      {R"({"$type": "LimitedCurrency", "MaxCount": 50})", 40, -3, 0, -40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset);
    // Without this the balance of the case before would still be stored, and the fresh-install
    // case would not read its StartCount.
    Prefs::DeleteAll();
    // The cases share one asset path, so the loaded asset is dropped to make the next Load read
    // the new file with its own type and limit.
    Resources::UnloadAll();
    Currency* money = Asset<Currency>("Economy/Money", c.asset);
    if (c.before != kNone) money->SetCount(c.before);
    // Cleared, and watched only after the starting balance is written, so the record holds just
    // the write under test.
    reported.clear();
    Watch(money);
    money->SetCount(c.write);
    EXPECT_EQ(money->Count(), c.stored);
    // The key is built from the last part of the asset path. The default of -1 tells a missing key
    // from a stored 0.
    EXPECT_EQ(Prefs::GetInt("Currency.Money", -1), c.stored);
    EXPECT_EQ(reported, std::vector<int>{c.reportedDiff});
  }
}

TEST_F(Economy, RuntimeCurrencyIsNotStoredAndTakesNegativeBalances) {
  auto* c =
      Asset<RuntimeCurrency>("Economy/Tickets", R"({"$type": "RuntimeCurrency", "StartCount": 4})");
  Watch(c);
  // From 4 down to -6 is a difference of -10. An ordinary Currency would stop at 0 and report -4.
  c->SetCount(-6);
  EXPECT_EQ(c->Count(), -6);
  EXPECT_EQ(reported, std::vector<int>{-10});
  EXPECT_FALSE(Prefs::HasKey("Currency.Tickets"));
}

TEST_F(Economy, SumsClampAtTheLargestBalanceInsteadOfWrapping) {
  Currency* coins = Coins();
  // Leaves room for 5 more. The reward of 100 would overflow an int, so the balance stops at the
  // maximum and 5 is what gets reported.
  coins->SetCount(std::numeric_limits<int>::max() - 5);
  Watch(coins);
  CurrencyReward reward;
  reward.currency = coins;
  reward.Count = 100;
  reward.TakeReward();
  EXPECT_EQ(coins->Count(), std::numeric_limits<int>::max());
  EXPECT_EQ(reported, std::vector<int>{5});
}

TEST_F(Economy, DamagedStoredBalanceReadsAsStartWithOneErrorLine) {
  Currency* coins = Coins(25);
  // Text under a key that should hold a number. The balance falls back to StartCount, 25, and the
  // second read below must not log the error again.
  Prefs::SetString("Currency.Coins", "lots");
  Prefs::SetInt("Other", 3);
  Log::Capture log;
  EXPECT_EQ(coins->Count(), 25);
  EXPECT_EQ(coins->Count(), 25);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Currency.Coins"));
  // One damaged entry must not cost the player the other stored values.
  EXPECT_EQ(Prefs::GetInt("Other"), 3);
}

TEST_F(Economy, SoftCoinsAreStoredInOneExactLocaleFreeForm) {
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 0.0);  // fresh install
  struct Case {
    double value;
    const char* text;
  };
  // The text is the short form that reads back to the same double: 0.1 stays "0.1" without
  // trailing digits, and 1e21 goes to an exponent. Unlike a Currency, this balance may be
  // negative, as -3 shows.
  for (const Case& c : {Case{12.5, "12.5"}, Case{15, "15"}, Case{-3, "-3"}, Case{0.1, "0.1"},
                        Case{1e21, "1e+21"}}) {
    CurrencyStorage::SetCoinsCount(c.value);
    EXPECT_EQ(Prefs::GetString("CoInS_Counter"), c.text);
    EXPECT_EQ(CurrencyStorage::CoinsCount(), c.value);
  }
  // A decimal comma, as another device's number format wrote it, reads the same.
  Prefs::SetString("CoInS_Counter", "12,5");
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 12.5);
}

TEST_F(Economy, UnreadableSoftCoinsReadZeroWithOneErrorLine) {
  Log::Capture log;
  // With two decimal points the text is no number at all, so it must not be read as far as it goes
  // and give 12.5.
  Prefs::SetString("CoInS_Counter", "12.5.1");
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 0.0);
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 0.0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CoInS_Counter"));
  // Infinity is not a balance that can be kept. The write is dropped, and the unreadable text
  // stays as it was, which also shows that reading did not overwrite it.
  CurrencyStorage::SetCoinsCount(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Prefs::GetString("CoInS_Counter"), "12.5.1");  // refused, not "inf"
}

TEST_F(Economy, CheckerSumsChangesUntilEachLevelChange) {
  Currency* money = Coins();
  auto* kills = Asset<Currency>("Economy/Kills", R"({"$type": "Currency"})");
  GameObject* go = GameObject::Create("Checker");
  // Inactive while its fields are filled, so the checker finds both currencies when it is switched
  // on and begins to listen.
  go->SetActive(false);
  auto* checker = go->AddComponent<CurrencyChecker>();
  checker->Money = money;
  checker->EnemyKills = kills;
  go->SetActive(true);
  money->SetCount(40);
  money->SetCount(25);
  kills->SetCount(3);
  // The sum is of differences, not of balances: +40 and then -15 make 25.
  EXPECT_EQ(CurrencyChecker::MoneyInGame(), 25);
  EXPECT_EQ(CurrencyChecker::KillsInGame(), 3);
  GameLogic::LevelChanged.Invoke();
  // Raised twice on purpose: a second level change with nothing earned in between must leave the
  // sums at zero.
  GameLogic::LevelChanged.Invoke();
  EXPECT_EQ(CurrencyChecker::MoneyInGame(), 0);
  // The balance itself was not reset and still stands at 25, so a write of 30 counts as 5.
  money->SetCount(30);
  EXPECT_EQ(CurrencyChecker::MoneyInGame(), 5);
  // Disabled, it stops listening.
  go->SetActive(false);
  // A listening checker would add -30 here. The sum can still be read while the checker is off and
  // keeps its last value.
  money->SetCount(0);
  EXPECT_EQ(CurrencyChecker::MoneyInGame(), 5);
}

TEST_F(Economy, ListenerLeavingDuringARaiseIsSafe) {
  Currency* coins = Coins();
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference; the real token is filled
  // in below, before the first raise.
  Event<int>::Token second = 0;
  const Event<int>::Token first = coins->CountChanged.Add([&](int) {
    calls.push_back("first");
    coins->CountChanged.Remove(second);
    coins->CountChanged.Remove(first);
  });
  second = coins->CountChanged.Add([&](int) { calls.push_back("second"); });
  coins->SetCount(1);
  coins->SetCount(2);
  // The first listener removes both during the first raise. The second is still called in that
  // raise, and the next change reaches neither.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

// Adds a running number with its label to the economy fixture.
class Counter : public Economy {
 protected:
  CurrencyTweener* MakeCounter(Currency* c, float duration) {
    GameObject* go = GameObject::Create("Counter");
    // Inactive until the currency, the duration and the label are set, because the counter puts
    // the balance on the label as it is switched on.
    go->SetActive(false);
    label = go->AddComponent<Text>();
    auto* t = go->AddComponent<CurrencyTweener>();
    t->LookingCurrency = c;
    t->Duration = duration;
    t->CountText = label;
    go->SetActive(true);
    return t;
  }
  // Borrowed: the game object owns the label, so the pointer must not be followed once that object
  // or the component is destroyed.
  Text* label = nullptr;
};

TEST_F(Counter, RunsToEachNewBalanceFromWhatItShows) {
  Currency* coins = Coins(100);
  CurrencyTweener* counter = MakeCounter(coins, 1.f);
  // The first balance appears at once, without a run up from zero.
  EXPECT_EQ(label->text, "100");
  coins->SetCount(200);
  world.StepSeconds(0.5f);
  // Half of the one-second run. The test asks just for a value strictly between 100 and 200, so
  // the shape of the easing is free to change.
  const int halfway = counter->Shown();
  EXPECT_GT(halfway, 100);
  EXPECT_LT(halfway, 200);
  // The second change starts from the number on screen, not from the first target.
  coins->SetCount(0);
  world.Step();
  // One frame after the new target. A restart from 200, the earlier target, would show more than
  // the halfway value, and a jump to the new target would show 0.
  EXPECT_LE(counter->Shown(), halfway);
  EXPECT_GT(counter->Shown(), 100);
  // A little longer than the duration, so the run has ended whatever the frame length adds up to.
  world.StepSeconds(1.1f);
  EXPECT_EQ(label->text, "0");
}

TEST_F(Counter, NeverWritesIntoADestroyedLabelOrCounter) {
  Currency* coins = Coins(10);
  CurrencyTweener* counter = MakeCounter(coins, 1.f);
  coins->SetCount(90);
  // Far enough to be in the middle of the run when the label goes. Destroy takes effect with the
  // next step.
  world.Step(5);
  Object::Destroy(label);
  world.Step();
  world.StepSeconds(1.2f);  // the tween must not reach the freed label (ASan watches)
  // The counter is still alive and listening here, but has no label to write to.
  coins->SetCount(30);
  Object::Destroy(counter->gameObject);
  world.Step();
  // The currency outlives the counter, so this change would reach a listener that had been left
  // behind.
  coins->SetCount(31);
  world.StepSeconds(1.2f);
  SUCCEED();
}

// ---- prices, products and shop items ----

std::shared_ptr<CurrencyPrice> PriceOf(Currency* c, int count) {
  auto p = std::make_shared<CurrencyPrice>();
  p->Currency = c;
  p->Count = count;
  return p;
}
std::shared_ptr<CurrencyReward> RewardOf(Currency* c, int count) {
  auto r = std::make_shared<CurrencyReward>();
  r->currency = c;
  r->Count = count;
  return r;
}

// An unlockable reward with a fixed answer that counts its grants.
class FixedUnlock : public IUnlocableReward {
 public:
  // The callers read this answer in opposite ways: Product::TryBuy refuses a reward that says
  // true, while ChestReward passes over one that says false.
  bool unlocked = false;
  int grants = 0;
  void TakeReward() override { ++grants; }
  bool IsUnlock() const override { return unlocked; }
  BOOST_DESCRIBE_CLASS(FixedUnlock, (IUnlocableReward), (unlocked, grants), (), ())
};
AEGIS_REGISTER_CLASS(FixedUnlock);

TEST_F(Economy, ExactPriceBuysAndLeavesNothing) {
  Currency* coins = Coins(50);
  auto* gems = Asset<Currency>("Economy/Gems", R"({"$type": "Currency"})");
  // The boundary case: a balance equal to the price is enough.
  Product p;
  p.Price = PriceOf(coins, 50);
  p.Reward = RewardOf(gems, 1);
  EXPECT_TRUE(p.TryBuy());
  EXPECT_EQ(coins->Count(), 0);
  EXPECT_EQ(gems->Count(), 1);
}

TEST_F(Economy, TooFewCoinsChangeNothingWhateverBuys) {
  // One coin short of the price of 50.
  Currency* coins = Coins(49);
  auto* gems = Asset<Currency>("Economy/Gems", R"({"$type": "Currency"})");
  auto* ladder = Asset<UpgradableShopItem>("Economy/Ladder", R"({"$type": "UpgradableShopItem",
      "Products": [{"Price": {"$type": "CurrencyPrice", "Currency": "@Economy/Coins", "Count": 50},
                    "Reward": {"$type": "CurrencyReward", "Сurrency": "@Economy/Gems", "Count": 1}}]})");
  ASSERT_EQ(ladder->Products.size(), 1u);
  // Checked first, because a reward without a currency would also leave the gems at 0, and the
  // test would pass for the wrong reason.
  ASSERT_NE(dynamic_cast<CurrencyReward*>(ladder->Products[0].Reward.get())->currency.get(),
            nullptr)
      << "the reward's currency is read under its Cyrillic name";
  GameObject* go = GameObject::Create("Button");
  auto* mono = go->AddComponent<MonoProduct>();
  mono->Product = ladder->Products[0];
  int bought = 0;
  mono->Events.Buy.AddListener([&] { ++bought; });

  EXPECT_FALSE(ladder->Products[0].TryBuy());
  EXPECT_FALSE(ladder->TryBuy());
  mono->Buy();
  EXPECT_EQ(coins->Count(), 49);
  EXPECT_EQ(gems->Count(), 0);
  EXPECT_FALSE(Prefs::HasKey("shop.Ladder"));
  // A refused purchase writes nothing: the 49 still comes from StartCount, not from a stored
  // balance.
  EXPECT_FALSE(Prefs::HasKey("Currency.Coins"));
  EXPECT_EQ(bought, 0);
}

TEST_F(Economy, UnlockedRewardBlocksTryBuyButNotTheStoreButton) {
  Product p;
  // Free, so the reward's answer is the one thing left that can refuse the purchase.
  p.Price = std::make_shared<Free>();
  auto reward = std::make_shared<FixedUnlock>();
  reward->unlocked = true;
  p.Reward = reward;
  EXPECT_FALSE(p.CanBuy());
  EXPECT_FALSE(p.TryBuy());
  EXPECT_EQ(reward->grants, 0);
  GameObject* go = GameObject::Create("Button");
  auto* mono = go->AddComponent<MonoProduct>();
  mono->Product = p;
  // The button does not ask whether the reward is unlocked; it pays and grants, where TryBuy above
  // refused.
  mono->Buy();
  // The button holds its own copy of the product.
  EXPECT_EQ(dynamic_cast<FixedUnlock*>(mono->Product.Reward.get())->grants, 1);
  EXPECT_EQ(reward->grants, 0);
}

TEST_F(Economy, LadderIsBoughtStepByStepToItsEnd) {
  Currency* coins = Coins(100);
  auto* gems = Asset<Currency>("Economy/Gems", R"({"$type": "Currency"})");
  std::string steps;
  for (int price : {10, 20, 30})
    steps +=
        std::string(steps.empty() ? "" : ",") +
        R"({"Price": {"$type": "CurrencyPrice", "Currency": "@Economy/Coins", "Count": )" +
        std::to_string(price) +
        R"(}, "Reward": {"$type": "CurrencyReward", "Сurrency": "@Economy/Gems", "Count": 1}})";
  auto* ladder = Asset<UpgradableShopItem>(
      "Economy/Armor", R"({"$type": "UpgradableShopItem", "Products": [)" + steps + "]}");
  std::vector<int> stored;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ladder->CanBuy());
    EXPECT_TRUE(ladder->TryBuy());
    // The stored value is the number of steps bought, which is also the index of the next product.
    stored.push_back(Prefs::GetInt("shop.Armor"));
  }
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 3}));
  // 100 - 10 - 20 - 30 = 40.
  EXPECT_EQ(coins->Count(), 40);
  EXPECT_EQ(gems->Count(), 3);
  EXPECT_FALSE(ladder->TryBuy());
  EXPECT_FALSE(ladder->CanBuy());
  EXPECT_TRUE(ladder->IsUnlock());
  // With all steps bought, the last product is handed out instead of null, so a caller must ask
  // CanBuy or IsUnlock to learn that the ladder is finished.
  EXPECT_EQ(ladder->GetProduct(), &ladder->Products[2]);
  EXPECT_EQ(coins->Count(), 40);
  // A ladder that shrank below the stored step counts as bought out.
  Prefs::SetInt("shop.Armor", 7);
  EXPECT_TRUE(ladder->IsUnlock());
  EXPECT_FALSE(ladder->TryBuy());
  // The stored 7 is not cut down to the 3 steps there are.
  EXPECT_EQ(Prefs::GetInt("shop.Armor"), 7);
}

TEST_F(Economy, BrokenProductsAreRefusedAndLoggedWithoutTakingCoins) {
  Currency* coins = Coins(100);
  Log::Capture log;
  // A ladder without steps is reported while loading, by its file name, and then answers null and
  // false instead of reaching into an empty list.
  auto* empty = Asset<UpgradableShopItem>("Economy/Empty", R"({"$type": "UpgradableShopItem"})");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Economy/Empty.json"));
  EXPECT_EQ(empty->GetProduct(), nullptr);
  EXPECT_FALSE(empty->CanBuy());
  EXPECT_FALSE(empty->TryBuy());

  Product noReward;
  noReward.Price = PriceOf(coins, 10);
  Product noPrice;
  noPrice.Reward = RewardOf(coins, 10);
  for (Product* p : {&noReward, &noPrice}) {
    // Cleared for each product, so the count below is of this one refusal.
    log.Clear();
    EXPECT_FALSE(p->TryBuy());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    GameObject* go = GameObject::Create("Button");
    auto* mono = go->AddComponent<MonoProduct>();
    mono->Product = *p;
    mono->Buy();
  }
  // Wrong in either direction would show: a product without a reward could take 10 and leave 90,
  // one without a price could give 10 and make 110.
  EXPECT_EQ(coins->Count(), 100);
}

TEST_F(Economy, ChestGrantsOnlyRewardsThatAreNotHeldBack) {
  Currency* coins = Coins();
  ChestReward chest;
  auto held = std::make_shared<FixedUnlock>();
  // The null entry stands for a reward left empty in the asset; the chest must pass over it and
  // still grant the others.
  chest.Rewards = {RewardOf(coins, 5), held, nullptr};
  chest.TakeReward();
  EXPECT_EQ(coins->Count(), 5);
  EXPECT_EQ(held->grants, 0);
  held->unlocked = true;
  chest.TakeReward();
  EXPECT_EQ(held->grants, 1);
}

TEST_F(Economy, LevelPayoutDrawsFromTheConfiguredRange) {
  files.Write("Configs/GameConfig", R"({"$type": "GameConfig"})");
  RewardInGame reward;
  reward.coinsCount = 10;
  std::set<float> seen;
  // With 400 draws over four equally likely values, missing one of them is practically impossible,
  // so the set can be compared exactly.
  for (int i = 0; i < 400; ++i) seen.insert(reward.CalculateScore());
  EXPECT_EQ(seen, (std::set<float>{10, 20, 30, 40}));
  // Makes its own draw and pays it into the soft coins, so the result is one of the four amounts
  // but need not match an earlier one.
  reward.Complete();
  const double coins = CurrencyStorage::CoinsCount();
  EXPECT_TRUE(coins == 10 || coins == 20 || coins == 30 || coins == 40) << coins;
}

TEST_F(Economy, EmptyOrInvertedPayoutRangePaysNothing) {
  // The upper bound is not drawn, so 3 to 3 holds no value at all; 5 to 1 is upside down.
  for (const char* range : {R"("minCountOfCoinsPerLevel": 3, "maxCountOfCoinsPerLevel": 3)",
                            R"("minCountOfCoinsPerLevel": 5, "maxCountOfCoinsPerLevel": 1)"}) {
    // Drops the config of the round before, so that the new range is read.
    Resources::UnloadAll();
    files.Write("Configs/GameConfig",
                std::string(R"({"$type": "GameConfig", "economy": {)") + range + "}}");
    Log::Capture log;
    RewardInGame reward;
    reward.coinsCount = 10;
    reward.Complete();
    EXPECT_EQ(CurrencyStorage::CoinsCount(), 0.0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "minCountOfCoinsPerLevel")) << range;
  }
}

}  // namespace
}  // namespace aegis::testing
