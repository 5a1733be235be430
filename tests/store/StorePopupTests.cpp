// The store popup's buy panel over one coin balance: what it offers, what a press buys, and that
// a purchase never takes coins without giving the item; the coin currency wins pay into is the
// balance the store spends.
#include <gtest/gtest.h>

#include <stdexcept>

#include "economy/CoinsCurrency.h"
#include "economy/CurrencyStorage.h"
#include "economy/EconomyTestSupport.h"
#include "economy/Prices.h"
#include "economy/Product.h"
#include "economy/Rewards.h"
#include "game/GameTestSupport.h"
#include "game/NumberText.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "store/StorePopup.h"
#include "store/VisualHandler.h"

namespace aegis {

// A reward that fails while it is granted, after the price was paid.
struct FailingReward : IReward {
  // The write comes before the throw on purpose: a test can then see whether a write made during a
  // failed purchase is taken back along with the coins.
  void TakeReward() override {
    Prefs::SetInt("granted", 1);
    throw std::runtime_error("granting failed");
  }
  BOOST_DESCRIBE_CLASS(FailingReward, (IReward), (), (), ())
};

namespace testing {
namespace {

// A fixture that writes store items as asset files and spawns the theme handler and the popup from
// scene JSON. Tests set items, coins and saved progress first, then call Open, press the buy
// button, and read the result from the balance, the stored locks and the panel's text.
class StoreBuy : public EconomyTest {
 protected:
  // Writes one theme item. `locked` is only its state on a fresh install; once a Theme_locked_ key
  // is stored for the id, that value decides.
  void Item(const std::string& id, const std::string& lock, int price, bool locked) {
    files.Write("Store/" + id, R"({"$type": "StoreVisualData", "id": ")" + id +
                                   R"(", "LockedElementType": "Theme", "lockType": ")" + lock +
                                   R"(", "priceValue": )" + std::to_string(price) +
                                   R"(, "isStartLocked": )" + (locked ? "true" : "false") +
                                   R"(, "descriptionText": ")" + id + R"("})");
  }
  // The theme handler over `ids`, and the store popup with a theme tab, a player tab (no handler
  // serves players), two item buttons per tab and the buy panel, opened on its first frame.
  StorePopup* Open(const std::vector<std::string>& ids) {
    std::string themes;
    for (std::size_t i = 0; i < ids.size(); ++i)
      themes += std::string(i ? "," : "") + "\"@Store/" + ids[i] + "\"";
    // The handler gets an object of its own, kept in handlerObject so that Handler() can reach it.
    // The counter gives each Open its own asset names, as one test may open the store several
    // times.
    handlerObject = Spawn("Handler" + std::to_string(++opened),
                          R"({"name": "Economy", "components": [{"$type": "VisualHandler",
                              "_themes": [)" +
                              themes + "]}]}");
    std::string buttons, refs;
    // For i = 1 this makes button b1 with the locker l1, and the label p1 inside that locker. The
    // panel refers to it as "#b1/StoreElementButton".
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const std::string n = std::to_string(i);
      refs += std::string(i ? "," : "") + "\"#b" + n + "/StoreElementButton\"";
      buttons += std::string(i ? "," : "") + R"({"id": "b)" + n +
                 R"(", "components": [{"$type": "StoreElementButton", "_locker": "#l)" + n +
                 R"(", "_lockLabel": "#p)" + n + R"(/Text"}], "children": [{"id": "l)" + n +
                 R"(", "children": [{"id": "p)" + n +
                 R"(", "components": [{"$type": "Text"}]}]}]})";
    }
    GameObject* root =
        Spawn("Store" + std::to_string(opened), R"({"id": "root", "name": "StorePopup",
      "components": [{"$type": "StorePopup",
        "_panels": [{"id": 0, "image": "#themeTab/Image", "elementType": "Theme", "root": "#themes/StorePanelController"},
                    {"id": 1, "image": "#playerTab/Image", "elementType": "Player", "root": "#players/StorePanelController"}],
        "_buttons": {"buyButton": "#buy/Button", "priceBuy": "#price/Text", "adsButton": "#ads/Button"},
        "_crystalCount": "#coins/Text", "_buyHint": "#hint/Text"}],
      "children": [
        {"id": "themeTab", "components": [{"$type": "Image"}]},
        {"id": "playerTab", "components": [{"$type": "Image"}]},
        {"id": "themes", "components": [{"$type": "StorePanelController", "_buttons": [)" +
                                                    refs + R"(]}],
         "children": [)" + buttons + R"(]},
        {"id": "players", "components": [{"$type": "StorePanelController"}]},
        {"id": "coins", "components": [{"$type": "Text"}]},
        {"id": "buy", "components": [{"$type": "Image"}, {"$type": "Button"}],
         "children": [{"id": "price", "components": [{"$type": "Text"}]}]},
        {"id": "ads", "components": [{"$type": "Button"}]},
        {"id": "hint", "components": [{"$type": "Text"}]}]})");
    // The popup does its opening work on this frame, so the panel's text can be read as soon as
    // Open returns.
    world.Step();
    return root->GetComponent<StorePopup>();
  }
  static Button* Buy(StorePopup* s) { return s->_buttons.buyButton.get(); }
  static std::string Price(StorePopup* s) { return s->_buttons.priceBuy->text; }
  // Valid after Open and until the handler's object is destroyed.
  VisualHandler* Handler() const { return handlerObject->GetComponent<VisualHandler>(); }

  GameObject* handlerObject = nullptr;
  int opened = 0;
  // A folder for the test that opens Prefs from disk.
  TempDataFolder data;
};

TEST_F(StoreBuy, TheBuyPanelOffersTheFirstLockedCoinItemAndAPressBuysItOnce) {
  struct Case {
    const char* what;
    double coins;
    bool bought;
    double left;
    const char* selected;
    const char* priceAfter;  // what the panel offers after the press
  };
  const Case cases[] = {
      {"too few coins: nothing changes, with the one line", 74, false, 74, "meadow", "BUY  75"},
      {"exactly enough: bought, selected, the next offer is the dearer one", 75, true, 0, "desert",
       "BUY  200"},
      {"more than enough", 400, true, 325, "desert", "BUY  200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the unlock and the selection saved by the case before, or desert would already be
    // open in the third case.
    Prefs::DeleteAll();
    Item("meadow", "None", 0, false);
    Item("desert", "Crystals", 75, true);
    Item("winter", "LevelProgressCountNotStore", 6, true);
    // Once desert is open the panel passes over winter, which comes first but is earned by
    // playing. It offers night for 200 coins although its lock is "ADS".
    Item("night", "ADS", 200, true);
    CurrencyStorage::SetCoinsCount(c.coins);
    Log::Capture log;
    StorePopup* store = Open({"meadow", "desert", "winter", "night"});
    EXPECT_EQ(Price(store), "BUY  75");
    EXPECT_FALSE(store->_buttons.adsButton->gameObject->activeSelf());  // no advert service
    // The panel rebuilt a few times still buys once per press.
    store->SetSelected(0);
    store->SetSelected(0);
    // If each rebuild added another listener, 400 coins would pay 75 for desert and then 200 for
    // night, leaving 125. The expected 325 shows one purchase per press.
    Buy(store)->Press();
    EXPECT_EQ(CurrencyStorage::CoinsCount(), c.left);
    // A refused purchase writes no lock key at all, so the default "True" stands for still locked.
    EXPECT_EQ(Prefs::GetString("Theme_locked_desert", "True"), c.bought ? "False" : "True");
    EXPECT_EQ(Handler()->SelectedIDEGet(), c.selected);
    EXPECT_EQ(Price(store), c.priceAfter);
    EXPECT_EQ(store->_crystalCount->text, FormatNumber(c.left));
    // The error line belongs to the refusal: it appears in the case with 74 coins and in neither
    // of the others.
    EXPECT_EQ(log.Contains(LogLevel::Error, "Where my popup"), !c.bought);
    Object::Destroy(store->gameObject);
    Object::Destroy(handlerObject);
    // Destroy takes effect with the step, so the next case does not open beside the old store and
    // handler.
    world.Step();
  }
}

TEST_F(StoreBuy, ItemsEarnedByPlayingShowTheirProgressAndNothingLockedReadsUnlocked) {
  Item("meadow", "None", 0, false);
  Item("winter", "LevelProgressCountNotStore", 6, true);
  Prefs::SetInt("PROGRESS_SELECTED_Theme_state_winter", 2);
  // Far more coins than any price here, so a refusal can only come from the kind of lock and not
  // from the balance.
  CurrencyStorage::SetCoinsCount(1000);
  StorePopup* store = Open({"meadow", "winter"});
  EXPECT_EQ(Price(store), "2 / 6");
  EXPECT_FALSE(Buy(store)->interactable);
  // The same progress is written with spaces on the buy panel and without them on the item's own
  // label.
  EXPECT_EQ(store->_panels[0].root->_buttons[1]->_lockLabel->text, "2/6");
  Buy(store)->Press();
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 1000.0);
  EXPECT_EQ(Prefs::GetString("Theme_locked_winter", "True"), "True");

  // Everything open: the panel says so and a press does nothing.
  Prefs::SetString("Theme_locked_winter", "False");
  // The lock was written straight to Prefs, so the panel has to be rebuilt before it can show the
  // change.
  store->SetSelected(0);
  EXPECT_EQ(Price(store), "Unlocked!");
  // Switched on by hand so that the press is not stopped by the button itself. Even then there
  // must be nothing left to buy.
  Buy(store)->interactable = true;
  Buy(store)->Press();
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 1000.0);
  // The tab nobody serves is left out.
  EXPECT_FALSE(store->_panels[1].image->gameObject->activeSelf());
}

TEST_F(StoreBuy, TheStoreHearsNoStaticEventOnceItHasClosed) {
  Item("meadow", "None", 0, false);
  Item("desert", "Crystals", 75, true);
  StorePopup* store = Open({"meadow", "desert"});
  // Both counts are taken while the store is open, so they include its own subscriptions, and each
  // has to drop by exactly one.
  const std::size_t visual = LockedHandlerBase::UpdateVisual.size();
  const std::size_t coins = CurrencyStorage::CoinsChanged.size();
  // No step follows, so the popup must leave both events within Close. They are static and outlive
  // it, and a subscription left behind would call into a closed store.
  store->Close();
  EXPECT_EQ(LockedHandlerBase::UpdateVisual.size(), visual - 1);
  EXPECT_EQ(CurrencyStorage::CoinsChanged.size(), coins - 1);
}

TEST_F(StoreBuy, WinsPayIntoTheBalanceTheStoreSpendsAndTheCounterHearsBoth) {
  auto* coins = Asset<Currency>("Economy/Coins", R"({"$type": "CoinsCurrency"})");
  std::vector<int> changes;
  coins->CountChanged.Add([&](int d) { changes.push_back(d); });
  coins->SetCount(coins->Count() + 45);  // a win's pay
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 45.0);
  // The store's spending goes through CurrencyStorage and not through the asset, yet the asset has
  // to show 45 - 30 = 15 and report the change.
  CurrencyStorage::SetCoinsCount(CurrencyStorage::CoinsCount() - 30);  // the store spends
  EXPECT_EQ(coins->Count(), 15);
  coins->SetCount(-5);  // never below 0
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 0.0);
  // The last change is -15 and not -20: listeners hear what really left the balance, which stopped
  // at 0.
  EXPECT_EQ(changes, (std::vector<int>{45, -30, -15}));
}

TEST_F(StoreBuy, ABalanceKeptUnderTheOldCoinKeyJoinsTheStoreBalanceOnce) {
  // Set before the asset is loaded, because loading is what moves the old balance over: 5 + 120 =
  // 125.
  Prefs::SetInt("Currency.Coins", 120);
  CurrencyStorage::SetCoinsCount(5);
  auto* coins = Asset<Currency>("Economy/Coins", R"({"$type": "CoinsCurrency"})");
  EXPECT_EQ(coins->Count(), 125);
  // Removing the old key is what makes the move happen once. The second asset below loads with
  // nothing left to add, and the balance stays at 125.
  EXPECT_FALSE(Prefs::HasKey("Currency.Coins"));
  files.Write("Economy/Coins2", R"({"$type": "CoinsCurrency"})");
  Resources::Load<Currency>("Economy/Coins2");
  EXPECT_EQ(CurrencyStorage::CoinsCount(), 125.0);
}

TEST_F(StoreBuy, APurchaseThatFailsToGrantTakesNoCoins) {
  ASSERT_TRUE(Prefs::Open(data.dir()));
  auto* coins = Asset<Currency>("Economy/Coins", R"({"$type": "CoinsCurrency"})");
  coins->SetCount(100);
  Product product;
  auto price = std::make_shared<CurrencyPrice>();
  price->Currency = coins;
  price->Count = 60;
  product.Price = price;
  product.Reward = std::make_shared<FailingReward>();
  EXPECT_THROW(product.TryBuy(), std::runtime_error);
  // The price of 60 had been paid when the reward threw. A balance of 100 and not 40 shows the
  // payment undone, and the missing "granted" key shows the same for the reward's own write.
  EXPECT_EQ(coins->Count(), 100);
  EXPECT_FALSE(Prefs::HasKey("granted"));

  // The store's unlock pays and unlocks in one group too.
  Item("meadow", "None", 0, false);
  Item("desert", "Crystals", 75, true);
  StorePopup* store = Open({"meadow", "desert"});
  // Turns true if the event is heard at least once while a write group is open and the 75 coins
  // are already gone, 100 - 75 = 25. Payment and unlock then sit in the same group.
  bool grouped = false;
  const auto token = LockedHandlerBase::UpdateVisual.Add(
      [&](LockedElement) { grouped = grouped || (Prefs::InWriteGroup() && coins->Count() == 25); });
  Buy(store)->Press();
  // The event is static and the listener refers to locals of this test, so it has to be removed
  // before they go out of scope.
  LockedHandlerBase::UpdateVisual.Remove(token);
  EXPECT_TRUE(grouped);
  EXPECT_EQ(coins->Count(), 25);
}

}  // namespace
}  // namespace testing
}  // namespace aegis
