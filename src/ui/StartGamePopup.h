// Shown before each level start; closing it starts the level. Its menu buttons arrive with the
// menus.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class StartGamePopup : public Popup {
 public:
  // The open one, while it exists (the tutorial closes it by itself).
  inline static Ref<StartGamePopup> Instance;

  // Bound to the popup's button: "Click", then Close.
  void Press();

  BOOST_DESCRIBE_CLASS(StartGamePopup, (Popup), (Press), (), ())

 protected:
  void OnAwake() override { Instance = this; }
  void OnStart() override {}
};

}  // namespace aegis
