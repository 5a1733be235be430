// Opened by GameLogic::SetPause when the game pauses: it covers the screen, shows the coins, and
// every way out resumes the game (Resume, or a tap on the backdrop) or goes home (a restart).
#pragma once

#include "platform/ui/Text.h"
#include "ui/Popup.h"

namespace aegis {

class PausePopup : public Popup {
 public:
  Ref<Text> _coinsCountText;

  // "Click", resume, close; once.
  void Resume();
  // "Click", restart the level (which clears the pause), close; once.
  void Home();

  BOOST_DESCRIBE_CLASS(PausePopup, (Popup), (_coinsCountText, Resume, Home), (), ())

 protected:
  void OnAwake() override;
  void OnStart() override;
};

}  // namespace aegis
