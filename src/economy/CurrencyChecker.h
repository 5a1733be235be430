// Sums what the money and kill currencies changed by since the last level change.
#pragma once

#include "economy/Currency.h"
#include "platform/core/GameObject.h"

namespace aegis {

class CurrencyChecker : public Behaviour {
 public:
  inline static Ref<CurrencyChecker> Instance;  // the last one created

  Ref<Currency> Money;
  Ref<Currency> EnemyKills;

  static int MoneyInGame();
  static int KillsInGame();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(CurrencyChecker, (Behaviour), (Money, EnemyKills), (),
                       (_moneyDifferent, _killsDifferent))

 private:
  void OnMoney(int different);
  void OnKills(int different);
  void OnLevelChanged();

  int _moneyDifferent = 0;
  int _killsDifferent = 0;
};

}  // namespace aegis
