#include "ui/PopupsSequence.h"

#include "game/GameLogic.h"
#include "game/GlobalParameters.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "store/UnlockSkinPopup.h"
#include "ui/GameScreen.h"
#include "ui/WinPopup.h"

namespace aegis {

namespace {

void Finish(const Ref<PopupsSequence>& self) {
  // "LEVELNUM" and the counters NextLevel writes go in one group: a kill between them would
  // leave the level labels disagreeing for good.
  Prefs::WriteGroup advance;
  GlobalParameters::SetDoubleLevelNumber(GlobalParameters::DoubleLevelNumber() + 1);
  if (PopupsSequence* sequence = self.get(); sequence && !sequence->IsClosed()) sequence->Close();
  if (GameLogic* game = GameLogic::Instance.get()) game->NextLevel();
}

void OpenUnlock(const Ref<PopupsSequence>& self) {
  GameScreen* screen = GameScreen::Instance.get();
  if (!screen) {
    Log::Error("PopupsSequence: no GameScreen to open Unlock Skin Popup on");
    Finish(self);
    return;
  }
  screen->OpenPopup<UnlockSkinPopup>(
      "Unlock Skin Popup", nullptr, [self] { Finish(self); }, false, false, false);
}

}  // namespace

void PopupsSequence::OnAwake() {
  const Ref<PopupsSequence> self(this);
  GameScreen* screen = GameScreen::Instance.get();
  if (!screen) {
    Log::Error("PopupsSequence: no GameScreen to open WinPopup on");
    return;
  }
  screen->OpenPopup<WinPopup>(
      "WinPopup", nullptr, [self] { OpenUnlock(self); }, true, false, false);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::PopupsSequence);
