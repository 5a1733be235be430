// First popup of the win sequence; its payout arrives with the level-end popups. Closes on its
// button.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class WinPopup : public Popup {
 public:
  // Bound to the popup's button: "Click", then Close.
  void Press();

  BOOST_DESCRIBE_CLASS(WinPopup, (Popup), (Press), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
