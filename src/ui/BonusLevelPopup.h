// Offers a bonus level; the advert that would open it only writes its log line.
#pragma once

#include <functional>

#include "ui/Popup.h"

namespace aegis {

class BonusLevelPopup : public Popup {
 public:
  void Initialize(std::function<void()> endAction) { _endClickAction = std::move(endAction); }
  // Logs "This ADS Invoke" and closes.
  void SetSpecialLevel();
  // The end callback, then the close.
  void NoThanks();

  BOOST_DESCRIBE_CLASS(BonusLevelPopup, (Popup), (SetSpecialLevel, NoThanks), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}

 private:
  std::function<void()> _endClickAction;
};

}  // namespace aegis
