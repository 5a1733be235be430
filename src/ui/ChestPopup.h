// A chest popup for scenes that place one: its only behaviour is the advert hook's log line.
#pragma once

#include "platform/ui/Text.h"
#include "ui/Popup.h"

namespace aegis {

class ChestPopup : public Popup {
 public:
  Ref<Text> _keyCountText;
  Ref<Text> _coinsCountText;
  Ref<Text> _addKeysCountText;
  Ref<GameObject> _nextButton;
  Ref<GameObject> _adsButton;
  double startKeysCount = 0;

  // Logs "Invoke ADS"; no advert is shown.
  void ADSAddKey();
  void HandleChest() {}
  void UpdateCOunter() {}

  BOOST_DESCRIBE_CLASS(ChestPopup, (Popup),
                       (_keyCountText, _coinsCountText, _addKeysCountText, _nextButton, _adsButton,
                        startKeysCount, ADSAddKey, HandleChest, UpdateCOunter),
                       (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
