// Reward kinds.
#pragma once

#include <memory>
#include <vector>

#include "economy/Currency.h"
#include "economy/EconomyTypes.h"
#include "store/SkinData.h"

namespace aegis {

// Adds `Count` to a currency. Data names the currency field "Сurrency", with a Cyrillic first
// letter (U+0421); stored assets depend on that spelling.
class CurrencyReward : public IReward {
 public:
  Ref<aegis::Currency> currency;
  int Count = 0;

  void TakeReward() override;
  bool CanGrant() const override { return currency.get() != nullptr; }

  BOOST_DESCRIBE_CLASS(CurrencyReward, (IReward), (currency, Count), (), ())
};

// Grants its rewards together, in order; an unlockable one only while it answers IsUnlock.
class ChestReward : public IReward {
 public:
  std::vector<std::shared_ptr<IReward>> Rewards;

  void TakeReward() override;

  BOOST_DESCRIBE_CLASS(ChestReward, (IReward), (Rewards), (), ())
};

// Adds one level's share to the progress towards the next skin.
class NextSkinLevelProgressReward : public IReward {
 public:
  void TakeReward() override;

  BOOST_DESCRIBE_CLASS(NextSkinLevelProgressReward, (IReward), (), (), ())
};

// Carries a skin; granting it changes nothing and it never counts as unlocked.
class UnlockSkin : public IUnlocableReward {
 public:
  Ref<aegis::SkinData> SkinData;

  void TakeReward() override {}
  bool IsUnlock() const override { return false; }

  BOOST_DESCRIBE_CLASS(UnlockSkin, (IUnlocableReward), (SkinData), (), ())
};

// One more barricade (SavingBarages::AddBarage). IsUnlock answers true while fewer than the
// number of barricade objects minus one are bought, so Product::CanBuy refuses it until then;
// store buttons buy it through MonoProduct, which does not ask.
class BaragesReward : public IUnlocableReward {
 public:
  void TakeReward() override;
  bool IsUnlock() const override;
  // False when no barricade controller is live or every barricade is bought.
  bool CanGrant() const override;

  BOOST_DESCRIBE_CLASS(BaragesReward, (IUnlocableReward), (), (), ())
};

}  // namespace aegis
