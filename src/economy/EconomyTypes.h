// The two small interfaces everything bought or granted is built from, and the product one.
// Prices and rewards are objects so that data can pick their kind ("$type").
#pragma once

#include "platform/core/Reflection.h"

namespace aegis {

class IPrice : public Object {
 public:
  virtual bool CanBuy() const = 0;
  virtual void Buy() = 0;
};
BOOST_DESCRIBE_STRUCT(IPrice, (Object), ())

class IReward : public Object {
 public:
  virtual void TakeReward() = 0;
  // Whether granting now would give anything. Purchases check it before they take a price, so
  // no balance is paid for a reward that cannot come (a barricade with no room left).
  virtual bool CanGrant() const { return true; }
};
BOOST_DESCRIBE_STRUCT(IReward, (Object), ())

// A reward that also answers whether it is unlocked; products and chests treat it specially.
class IUnlocableReward : public IReward {
 public:
  virtual bool IsUnlock() const = 0;
};
BOOST_DESCRIBE_STRUCT(IUnlocableReward, (IReward), ())

class IProduct {
 public:
  virtual ~IProduct() = default;
  virtual bool CanBuy() = 0;
  virtual bool IsUnlock() = 0;
  virtual bool TryBuy() = 0;
};

}  // namespace aegis
