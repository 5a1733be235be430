// Opened 3 s after a fail; closing it restarts the same level. Its wait and reward arrive with
// the level-end popups.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class LosePopup : public Popup {
 public:
  // Bound to the popup's button: "Click", then Close (which restarts).
  void Press();

  BOOST_DESCRIBE_CLASS(LosePopup, (Popup), (Press), (), ())

 protected:
  void OnAwake() override;
  void OnStart() override {}
};

}  // namespace aegis
