// One price paired with one reward.
#pragma once

#include <memory>

#include "economy/EconomyTypes.h"

namespace aegis {

struct Product : IProduct {
  std::shared_ptr<IReward> Reward;
  std::shared_ptr<IPrice> Price;

  Product() = default;
  // Deep copies: copies of a template never share a price or a reward object.
  Product(const Product& other);
  Product& operator=(const Product& other);

  // The reward's IsUnlock when it is unlockable, false otherwise.
  bool IsUnlock() override;
  // Price.CanBuy() and not IsUnlock().
  bool CanBuy() override;
  // Pays and grants when CanBuy() and the reward can be granted; otherwise changes nothing.
  // A product without a price or a reward is refused with an error line.
  bool TryBuy() override;

  // Both parts present; otherwise one error line naming `owner` and false.
  bool IsComplete(std::string_view owner) const;

  BOOST_DESCRIBE_CLASS(Product, (), (Reward, Price), (), ())
};

}  // namespace aegis
