// The coin that wins pay, barricades cost and the store spends: a currency whose balance is the
// soft-coin balance of CurrencyStorage ("CoInS_Counter"), so one number feeds and drains both
// kinds of purchase. Whole coins only: a fraction left by an older level payout rounds down.
#pragma once

#include "economy/Currency.h"

namespace aegis {

class CoinsCurrency : public Currency {
 public:
  CoinsCurrency();
  ~CoinsCurrency() override;

  int Count() const override;
  // Negative values store 0, as for every stored currency.
  void SetCount(int value) override;

  // A balance an older version kept under PrefsKey() joins the soft-coin balance once.
  void OnLoaded() override;

  BOOST_DESCRIBE_CLASS(CoinsCurrency, (Currency), (), (), ())

 private:
  void OnCoinsChanged(double before, double after);
};

}  // namespace aegis
