// A product on a store button. Buy pays and grants without asking IsUnlock; it refuses (and
// fires nothing) when the price cannot be paid, the product is incomplete, or the reward cannot
// be granted now, so no balance is ever paid for nothing.
#pragma once

#include "economy/Product.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/GameObject.h"

namespace aegis {

struct ProductEvents {
  BoundEvent Buy;
  BoundEvent CannotBuy;
  BoundEvent CanBuy;
  BOOST_DESCRIBE_CLASS(ProductEvents, (), (Buy, CannotBuy, CanBuy), (), ())
};

class MonoProduct : public Behaviour {
 public:
  aegis::Product Product;
  ProductEvents Events;

  // Product.CanBuy(); fires CanBuy or CannotBuy.
  bool CanBuy();
  void Buy();
  // Whether Buy would go through now (price payable, reward grantable).
  bool CanPayAndGrant() const;

  void OnValidate() override;

  BOOST_DESCRIBE_CLASS(MonoProduct, (Behaviour), (Product, Events, CanBuy, Buy), (), ())
};

}  // namespace aegis
