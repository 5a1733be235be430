/*
 * Opens the settings popup with a click sound; the popup itself appears a frame later, through
 * BaseScreen's queue.
 */
#include "ui/GameScreen.h"

#include "audio/SoundPlayer.h"
#include "ui/PointerDown.h"
#include "ui/SettingsPopup.h"

namespace aegis {

void GameScreen::Settings() {
  SoundPlayer::PlaySoundFx("Click");
  OpenPopup<SettingsPopup>("SettingsPopup", false, nullptr);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::GameScreen);
AEGIS_REGISTER_CLASS(aegis::PointerDown);
