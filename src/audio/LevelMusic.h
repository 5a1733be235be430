// Chooses the music by the state of the level run: the menus' track while the start popup waits
// and once the verdict is in (the end popups are menus too), the play track while the level is
// being played. Plays through the scene's BackgroundSound, so the music switch of the settings
// keeps working.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace aegis {

class GameLogic;

class LevelMusic : public Behaviour {
 public:
  std::string menuTrack = "BackgroundMusic";
  std::string playTrack = "GameMusic";

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(LevelMusic, (Behaviour), (menuTrack, playTrack), (), ())

 private:
  void Menus();
  void Playing();
  void SubscribeGame();

  Ref<GameLogic> _game;
};

}  // namespace aegis
