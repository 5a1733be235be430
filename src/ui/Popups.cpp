// The popups of the level flow, as far as the flow needs them.
#include "audio/SoundPlayer.h"
#include "combat/AllUnitDeathChecker.h"
#include "economy/Rewards.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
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

// Once per popup: the win sequence makes one per won level.
void WinPopup::OnEnable() {
  if (_paid) return;
  _paid = true;
  const AllUnitDeathChecker* civilians = nullptr;
  for (const Ref<AllUnitDeathChecker>& c : AllUnitDeathChecker::Checkers())
    if (c && c->LoseOrWin) {
      civilians = c.get();
      break;
    }
  if (!civilians) {
    Log::Error("WinPopup: no civilians' outcome checker; nothing is paid");
    return;
  }
  const int saved = static_cast<int>(civilians->_humans.size());
  const std::int64_t amount = std::int64_t{saved} * CostPerSaving;
  CurrencyReward reward;
  reward.currency = Added;
  reward.Count = amount > 2147483647 ? 2147483647 : static_cast<int>(amount);
  if (Added) reward.TakeReward();
  if (Text* t = SaveCounts.get()) t->SetText(std::to_string(saved));
  if (Text* t = MoneyText.get()) t->SetText(std::to_string(reward.Count));
}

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
