/*
 * Turns prices and rewards into purchases. A purchase checks that the price can be paid and the
 * reward granted, then pays and grants inside one Prefs::WriteGroup. Product::TryBuy also refuses
 * while the reward answers IsUnlock, whereas MonoProduct::Buy does not ask;
 * UpgradableShopItem::TryBuy wraps the product's own purchase and advances a stored step count
 * with it. RewardInGame stands apart and pays soft coins from a random draw.
 */
#include <string>

#include "config/ConfigHandler.h"
#include "config/GameConfig.h"
#include "economy/CurrencyStorage.h"
#include "economy/MonoProduct.h"
#include "economy/Prices.h"
#include "economy/RewardInGame.h"
#include "economy/Rewards.h"
#include "economy/Saturating.h"
#include "economy/SavingBarages.h"
#include "economy/ShopItemBase.h"
#include "economy/StoredValues.h"
#include "economy/UpgradableShopItem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/Prefs.h"
#include "store/SkinsConfig.h"
#include "store/SkinsManager.h"

namespace aegis {

// ---- prices and rewards ----

bool CurrencyPrice::CanBuy() const {
  const aegis::Currency* c = Currency.get();
  return c && c->Count() >= Count;
}

// Does not check the balance itself, so callers ask CanBuy first. The count is widened to 64 bits
// before it is negated, because negating the smallest int would overflow. A balance of 50 and a
// price of 30 store 20.
void CurrencyPrice::Buy() {
  if (aegis::Currency* c = Currency.get())
    c->SetCount(SaturatingAdd(c->Count(), -std::int64_t{Count}));
}

void CurrencyReward::TakeReward() {
  if (aegis::Currency* c = currency.get()) c->SetCount(SaturatingAdd(c->Count(), Count));
}

void ChestReward::TakeReward() {
  for (const auto& r : Rewards) {
    if (!r) continue;
    // A locked unlockable is skipped without a message, while a plain reward is granted without
    // asking CanGrant. An UnlockSkin never answers IsUnlock, so a chest passes it over.
    if (auto* u = dynamic_cast<IUnlocableReward*>(r.get()); u && !u->IsUnlock()) continue;
    r->TakeReward();
  }
}

void NextSkinLevelProgressReward::TakeReward() {
  SkinsConfig* config = SkinsManager::Config();
  if (!config) return;
  SkinsManager::AddNextSkinProgress(config->UnlockSkinForCompleteLevelPercent());
}

bool BaragesReward::IsUnlock() const {
  const SavingBarages* s = SavingBarages::Instance.get();
  // With 4 objects this is true for 0 to 2 bought and false from 3 on, while CanGrant still
  // accepts the fourth at 3. Without a controller the count of objects is 0, so a stored count of
  // 0 gives 0 < -1, false.
  const int objects = s ? static_cast<int>(s->Objects.size()) : 0;
  return SavingBarages::BoughtCount() < objects - 1;
}

bool BaragesReward::CanGrant() const {
  const SavingBarages* s = SavingBarages::Instance.get();
  return s && SavingBarages::BoughtCount() < static_cast<int>(s->Objects.size());
}

void BaragesReward::TakeReward() {
  if (SavingBarages* s = SavingBarages::Instance.get())
    s->AddBarage();
  else
    Log::Error("BaragesReward: no barricades in this level");
}

// ---- Product ----

Product::Product(const Product& other) : IProduct() { *this = other; }

Product& Product::operator=(const Product& other) {
  if (this == &other) return *this;
  // Assigning the shared_ptr directly would leave both products pointing at one reward object;
  // copying through the reflected type gives this product its own.
  TypeOf<std::shared_ptr<IReward>>()->copy(&Reward, &other.Reward);
  TypeOf<std::shared_ptr<IPrice>>()->copy(&Price, &other.Price);
  return *this;
}

bool Product::IsComplete(std::string_view owner) const {
  if (Price && Reward) return true;
  // One line is logged even when both parts are missing, and it then names the price.
  Log::Error(std::string(owner) + ": the product has no " + (Price ? "reward" : "price") +
             "; it cannot be bought");
  return false;
}

bool Product::IsUnlock() {
  // The cast gives null for a missing reward as well as for one of a plain kind, and both count as
  // not unlocked.
  auto* u = dynamic_cast<IUnlocableReward*>(Reward.get());
  return u && u->IsUnlock();
}

bool Product::CanBuy() { return Price && Price->CanBuy() && !IsUnlock(); }

bool Product::TryBuy() {
  // Must come first: the next check dereferences Reward, which CanBuy does not test for null.
  if (!IsComplete("Product")) return false;
  if (!CanBuy() || !Reward->CanGrant()) return false;
  // Paid and granted together: a kill in between never takes the price for nothing.
  Prefs::WriteGroup purchase;
  Price->Buy();
  Reward->TakeReward();
  return true;
}

// ---- MonoProduct ----

bool MonoProduct::CanBuy() {
  // Product::CanBuy includes the IsUnlock test, so this can fire CannotBuy for a product that
  // CanPayAndGrant accepts.
  const bool can = Product.CanBuy();
  if (can)
    Events.CanBuy.Invoke();
  else
    Events.CannotBuy.Invoke();
  return can;
}

bool MonoProduct::CanPayAndGrant() const {
  return Product.Price && Product.Reward && Product.Price->CanBuy() && Product.Reward->CanGrant();
}

void MonoProduct::Buy() {
  if (!Product.IsComplete(GetName() + "/MonoProduct")) return;
  if (!CanPayAndGrant()) return;
  {
    Prefs::WriteGroup purchase;
    Product.Price->Buy();
    Product.Reward->TakeReward();
  }
  // The inner braces close the write group before listeners run, so what they store is not part of
  // this purchase's group.
  Events.Buy.Invoke();
}

void MonoProduct::OnValidate() {
  if (!Product.Price || !Product.Reward) Product.IsComplete(GetName() + "/MonoProduct");
}

// ---- shop items ----

void ShopItem::OnLoaded() { Product.IsComplete(path()); }

int UpgradableShopItem::LastProductIndex() const { return ReadStoredInt(PrefsKey(), 0); }

bool UpgradableShopItem::BoughtOut() const {
  // With 3 products, a count of 2 still offers the last one and a count of 3 is bought out.
  return LastProductIndex() >= static_cast<int>(Products.size());
}

Product* UpgradableShopItem::GetProduct() {
  if (Products.empty()) return nullptr;
  // Clamps the stored count into the ladder: with 3 products, 5 gives index 2 and -1 gives index
  // 0. The pointer returned leads into Products, so it holds only until that vector changes.
  int k = LastProductIndex();
  const int last = static_cast<int>(Products.size()) - 1;
  if (k > last) k = last;
  if (k < 0) k = 0;
  return &Products[static_cast<std::size_t>(k)];
}

bool UpgradableShopItem::CanBuy() {
  if (BoughtOut()) return false;
  return GetProduct()->CanBuy();
}

bool UpgradableShopItem::IsUnlock() {
  if (BoughtOut()) return true;
  return GetProduct()->IsUnlock();
}

bool UpgradableShopItem::TryBuy() {
  // Tested before BoughtOut, because an empty ladder with a count of 0 is also bought out and
  // would return without the error line.
  if (Products.empty()) {
    Log::Error(GetName() + ": the ladder is empty; nothing to buy");
    return false;
  }
  if (BoughtOut()) return false;
  // The step bought and the ladder's count land together.
  Prefs::WriteGroup purchase;
  // A refused step returns before the count moves. After a success a count of 1 becomes 2, and the
  // next call offers Products[2] if there is one.
  if (!GetProduct()->TryBuy()) return false;
  Prefs::SetInt(PrefsKey(), SaturatingAdd(LastProductIndex(), 1));
  return true;
}

void UpgradableShopItem::OnLoaded() {
  if (Products.empty()) Log::Error(path() + ".json: Products: the ladder is empty");
  for (std::size_t i = 0; i < Products.size(); ++i)
    if (!Products[i].Price || !Products[i].Reward)
      Products[i].IsComplete(path() + ".json: Products[" + std::to_string(i) + "]");
}

// ---- RewardInGame ----

float RewardInGame::CalculateScore() const {
  // These bounds stand when Main gives null or throws ConfigError. The upper one is exclusive, so
  // they draw 1 to 4, and a coinsCount of 10 pays 10 to 40.
  int lo = 1, hi = 5;
  try {
    if (const GameConfig* config = ConfigHandler::Main()) {
      lo = config->economy.minCountOfCoinsPerLevel;
      hi = config->economy.maxCountOfCoinsPerLevel;
    }
  } catch (const ConfigError& e) {
    Log::Error(e.what());
  }
  if (hi <= lo) {
    Log::Error("GameConfig: economy: minCountOfCoinsPerLevel " + std::to_string(lo) +
               " is not below maxCountOfCoinsPerLevel " + std::to_string(hi) + "; no level payout");
    return 0.f;
  }
  const int r = Random::Range(lo, hi);
  // The product is formed in 64 bits so that a large multiplier cannot overflow int. The float
  // holds whole numbers exactly only up to 16,777,216.
  return static_cast<float>(std::int64_t{r} * coinsCount);
}

void RewardInGame::Complete() const {
  const float score = CalculateScore();
  if (score != 0.f) CurrencyStorage::SetCoinsCount(CurrencyStorage::CoinsCount() + score);
}

namespace {
// The reward's currency field keeps the spelling stored assets use: a Cyrillic capital Es.
bool RenameCurrencyField() {
  // Changes the shared class description in place, so it has to run before any asset using the
  // stored spelling is read. The two escaped bytes are U+0421 in UTF-8.
  for (FieldInfo& f : const_cast<ClassInfo*>(ClassOf<CurrencyReward>())->fields)
    if (std::string_view(f.name) == "currency") f.name = "\xD0\xA1urrency";
  return true;
}
}  // namespace

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::CurrencyPrice);
AEGIS_REGISTER_CLASS(aegis::Free);
AEGIS_REGISTER_CLASS(aegis::CurrencyReward);
AEGIS_REGISTER_CLASS(aegis::ChestReward);
AEGIS_REGISTER_CLASS(aegis::NextSkinLevelProgressReward);
AEGIS_REGISTER_CLASS(aegis::UnlockSkin);
AEGIS_REGISTER_CLASS(aegis::BaragesReward);
AEGIS_REGISTER_CLASS(aegis::MonoProduct);
AEGIS_REGISTER_CLASS(aegis::ShopItem);
AEGIS_REGISTER_CLASS(aegis::UpgradableShopItem);
// The variable exists only to make the call during static initialisation. Dynamic initialisers
// within one source file run in order of definition, so keep this below the registrations.
static const bool kCurrencyFieldName = aegis::RenameCurrencyField();
