// Last popup of the win sequence; the skin progress arrives with the skins. Closes on its button or
// a backdrop tap.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class UnlockSkinPopup : public Popup {
 public:
  // Bound to the popup's button: "Click", then Close.
  void Press();

  BOOST_DESCRIBE_CLASS(UnlockSkinPopup, (Popup), (Press), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
