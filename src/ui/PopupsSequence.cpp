#include "ui/PopupsSequence.h"

#include <memory>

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

// WinPopup's restart: the level starts again and the sequence ends without advancing.
void End(const Ref<PopupsSequence>& self) {
  if (PopupsSequence* sequence = self.get(); sequence && !sequence->IsClosed()) sequence->Close();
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
  auto win = std::make_shared<Ref<WinPopup>>();
  screen->OpenPopup<WinPopup>(
      "WinPopup", [win](WinPopup* p) { *win = p; },
      [self, win] {
        if (WinPopup* p = win->get(); p && p->Restarted())
          End(self);
        else
          OpenUnlock(self);
      },
      true, false, false);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::PopupsSequence);
