// The settings popup; its toggles arrive with the menus. Closes on its button or a backdrop tap.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class SettingsPopup : public Popup {
 public:
  // Bound to the popup's button: "Click", then Close.
  void Press();

  BOOST_DESCRIBE_CLASS(SettingsPopup, (Popup), (Press), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
