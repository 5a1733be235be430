/*
 * Switches the music between two tracks as the level run changes state. Level changes and the
 * game's end lead to the menu track, its start to the play track, and both go through
 * BackgroundSound.
 */
#include "audio/LevelMusic.h"

#include "audio/BackgroundSound.h"
#include "game/GameLogic.h"

namespace aegis {

void LevelMusic::OnEnable() {
  GameLogic::LevelChanged.Add(this, &LevelMusic::Menus);
  SubscribeGame();
}

// The controller may wake after this; by the first frame it exists.
void LevelMusic::Start() { SubscribeGame(); }

// Runs from OnEnable and again from Start; the _game check keeps a second call from adding the
// same handlers twice.
void LevelMusic::SubscribeGame() {
  GameLogic* game = GameLogic::Instance.get();
  if (!game || _game.get() == game) return;
  game->Started.Add(this, &LevelMusic::Playing);
  game->Ended.Add(this, &LevelMusic::Menus);
  _game = game;
  // A run that began before this subscription has already sent Started, so its track is requested
  // here.
  if (game->IsStarted()) Playing();
}

void LevelMusic::OnDisable() {
  GameLogic::LevelChanged.Remove(this, &LevelMusic::Menus);
  if (GameLogic* game = _game.get()) {
    game->Started.Remove(this, &LevelMusic::Playing);
    game->Ended.Remove(this, &LevelMusic::Menus);
  }
  // Without this the next OnEnable would take the game for already subscribed and return early.
  _game = nullptr;
}

void LevelMusic::Menus() {
  if (BackgroundSound* music = BackgroundSound::Instance.get()) music->PlayTrack(menuTrack);
}

void LevelMusic::Playing() {
  if (BackgroundSound* music = BackgroundSound::Instance.get()) music->PlayTrack(playTrack);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::LevelMusic);
