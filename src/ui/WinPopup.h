// First popup of the win sequence: pays CostPerSaving of its currency for every civilian still
// alive, shows what happened (stars and a headline by the share saved, the count, the coins paid,
// the balance counting up) and lets the sequence go on.
#pragma once

#include <string>
#include <vector>

#include "economy/Currency.h"
#include "economy/CurrencyTweener.h"
#include "platform/ui/Text.h"
#include "ui/Popup.h"

namespace aegis {

class WinPopup : public Popup {
 public:
  Ref<Currency> Added;
  int CostPerSaving = 15;
  Ref<Text> SaveCounts;
  Ref<Text> MoneyText;

  // The card's look: stars lit by the share of civilians saved (all of them lights every star),
  // a headline per star count (the last one for all stars), and the balance counting up from
  // what it was before the pay.
  std::vector<Ref<Graphic>> _stars;
  Color _starLit = Color(1.f, 0.8f, 0.2f, 1.f);
  Color _starDim = Color(0.82f, 0.85f, 0.9f, 1.f);
  Ref<Text> _headline;
  std::vector<std::string> _headlines;
  Ref<CurrencyTweener> _balance;

  // The sequence goes on.
  void NextLevel();
  // Restarts the level and ends the sequence: it does not advance.
  void RestartLevel();
  bool Restarted() const { return _restarted; }

  int Saved() const { return _saved; }
  int Paid() const { return _paid; }

  void OnEnable() override;

  BOOST_DESCRIBE_CLASS(WinPopup, (Popup),
                       (Added, CostPerSaving, SaveCounts, MoneyText, _stars, _starLit, _starDim,
                        _headline, _headlines, _balance, NextLevel, RestartLevel),
                       (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override;

 private:
  void Pay();

  bool _payDone = false;
  bool _restarted = false;
  int _saved = 0;
  int _civilians = 0;
  int _paid = 0;
  int _balanceBefore = 0;
};

}  // namespace aegis
