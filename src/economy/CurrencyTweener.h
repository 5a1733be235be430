// A counter label: shows a currency's balance and runs the shown number to each new balance
// over Duration seconds, from whatever it showed when the change came.
#pragma once

#include "economy/Currency.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace aegis {

class CurrencyTweener : public Behaviour {
 public:
  Ref<Currency> LookingCurrency;
  float Duration = 0.f;  // seconds
  Ref<Text> CountText;

  int Shown() const { return _value; }
  // Shows `value` now and runs the number to the current balance over Duration (a popup that
  // paid before its counter woke shows the pay counting up).
  void ShowFrom(int value);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(CurrencyTweener, (Behaviour), (LookingCurrency, Duration, CountText), (), ())

 private:
  void OnCountChanged(int different);
  void Show(int value);

  Tween _tweener;
  int _value = 0;
};

}  // namespace aegis
