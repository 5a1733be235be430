// Last popup of the win sequence: adds one level's share to the next-skin bar and animates the
// fill; a full bar opens and selects the skin it was earning. Closes on its button or a
// backdrop tap; at once when every skin is open. Without a skin catalogue (reported) it only
// waits to be closed.
#pragma once

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/Popup.h"

namespace aegis {

class SkinsConfig;

class UnlockSkinPopup : public Popup {
 public:
  Ref<Image> _progressFillingMask;
  std::vector<Ref<Text>> _progressTexts;
  std::string _progressTextPostfix = "%";
  std::vector<Ref<Image>> _unlockableItemsIcon;
  int _fillTimeInMiliseconds = 0;

  // Bound to the popup's button: "Click", then Close.
  void Press();
  // Clamped to 0..1: the mask's fill and every label ("40%").
  void SetValue(float v);

  // The skin being earned (-1 before the popup started or when all are open).
  int EarnedIndex() const { return _earned; }

  BOOST_DESCRIBE_CLASS(UnlockSkinPopup, (Popup),
                       (_progressFillingMask, _progressTexts, _progressTextPostfix,
                        _unlockableItemsIcon, _fillTimeInMiliseconds, Press, SetValue),
                       (), ())

 protected:
  void OnAwake() override;
  void OnStart() override;

 private:
  SkinsConfig* _config = nullptr;
  float _fillProgress = 0.f;
  int _earned = -1;
  Tween _fill;  // targets the popup: it stops when the popup goes
};

}  // namespace aegis
