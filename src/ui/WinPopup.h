// First popup of the win sequence: pays CostPerSaving of its currency for every civilian still
// alive, shows both numbers, and closes on its button.
#pragma once

#include "economy/Currency.h"
#include "platform/ui/Text.h"
#include "ui/Popup.h"

namespace aegis {

class WinPopup : public Popup {
 public:
  Ref<Currency> Added;
  int CostPerSaving = 15;
  Ref<Text> SaveCounts;
  Ref<Text> MoneyText;

  // Bound to the popup's button: "Click", then Close.
  void Press();

  void OnEnable() override;

  BOOST_DESCRIBE_CLASS(WinPopup, (Popup), (Added, CostPerSaving, SaveCounts, MoneyText, Press), (),
                       ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}

 private:
  bool _paid = false;
};

}  // namespace aegis
