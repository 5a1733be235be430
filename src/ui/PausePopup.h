// Opened by GameLogic::SetPause when the game pauses; its home button arrives with the menus.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class PausePopup : public Popup {
 public:
  // Bound to the popup's button: "Click", Close, and resume if the game is still paused.
  void Resume();

  BOOST_DESCRIBE_CLASS(PausePopup, (Popup), (Resume), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
