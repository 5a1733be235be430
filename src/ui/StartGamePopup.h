// Stands between the level's preparation and its play: closing it (its play button, or a tap on
// the backdrop) starts the level. Its settings and store buttons open their popups above it and
// do not start the level.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class StartGamePopup : public Popup {
 public:
  // The open one, while it exists (the tutorial closes it by itself).
  inline static Ref<StartGamePopup> Instance;

  // The play button: "Click", then Close.
  void Press();
  // "Click", then GameScreen::Settings (which clicks again and opens "SettingsPopup").
  void OpenSettings();
  // "Click", then "StorePopup" above this popup (a backdrop tap closes the store).
  void OpenStore();

  BOOST_DESCRIBE_CLASS(StartGamePopup, (Popup), (Press, OpenSettings, OpenStore), (), ())

 protected:
  void OnAwake() override { Instance = this; }
  void OnStart() override {}
};

}  // namespace aegis
