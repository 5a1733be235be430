// Price kinds.
#pragma once

#include "economy/Currency.h"
#include "economy/EconomyTypes.h"

namespace aegis {

// `Count` of a currency. Without a currency it can never be paid.
class CurrencyPrice : public IPrice {
 public:
  Ref<aegis::Currency> Currency;
  int Count = 0;

  bool CanBuy() const override;
  void Buy() override;

  BOOST_DESCRIBE_CLASS(CurrencyPrice, (IPrice), (Currency, Count), (), ())
};

class Free : public IPrice {
 public:
  bool CanBuy() const override { return true; }
  void Buy() override {}

  BOOST_DESCRIBE_CLASS(Free, (IPrice), (), (), ())
};

}  // namespace aegis
