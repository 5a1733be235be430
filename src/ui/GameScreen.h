// The in-game screen: the one every popup of a scene opens on.
#pragma once

#include "ui/BaseScreen.h"

namespace aegis {

class GameScreen : public BaseScreen {
 public:
  inline static Ref<GameScreen> Instance;

  // The settings button: "Click", then "SettingsPopup" (short form, backdrop tap closes).
  void Settings();

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(GameScreen, (BaseScreen), (Settings), (), ())
};

}  // namespace aegis
