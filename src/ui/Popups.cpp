// The popups of the level flow, as far as the flow needs them.
#include "audio/SoundPlayer.h"
#include "game/GameLogic.h"
#include "ui/LosePopup.h"
#include "ui/PausePopup.h"
#include "ui/SettingsPopup.h"
#include "ui/StartGamePopup.h"
#include "ui/WinPopup.h"

namespace aegis {

namespace {
void ClickAndClose(Popup* p) {
  SoundPlayer::PlaySoundFx("Click");
  p->Close();
}
}  // namespace

void StartGamePopup::Press() { ClickAndClose(this); }
void SettingsPopup::Press() { ClickAndClose(this); }
void WinPopup::Press() { ClickAndClose(this); }
void LosePopup::Press() { ClickAndClose(this); }

void LosePopup::OnAwake() {
  onClose.AddListener([] {
    if (GameLogic* game = GameLogic::Instance.get()) game->Restart();
  });
}

void PausePopup::Resume() {
  ClickAndClose(this);
  if (GameLogic* game = GameLogic::Instance.get(); game && game->IsPaused) game->SetPause();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::StartGamePopup);
AEGIS_REGISTER_CLASS(aegis::PausePopup);
AEGIS_REGISTER_CLASS(aegis::SettingsPopup);
AEGIS_REGISTER_CLASS(aegis::LosePopup);
AEGIS_REGISTER_CLASS(aegis::WinPopup);
