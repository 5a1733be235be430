/*
 * Gives pressed buttons a scale punch and switches the HUD's buttons on or off each frame. The two
 * meet in Selectable: HudButtons writes its interactable flag, and ButtonPunch ignores a press
 * when IsInteractable says no.
 */
#include "audio/SoundPlayer.h"
#include "game/GameLogic.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Selectable.h"
#include "ui/ButtonPunch.h"
#include "ui/GameScreen.h"
#include "ui/HudButtons.h"

namespace aegis {

void ButtonPunch::Awake() { _rest = transform->localScale(); }

// Killing a punch midway would leave the button at an odd size, so the resting scale is put back.
void ButtonPunch::OnDisable() {
  Tweens::KillAll(transform);
  transform->SetLocalScale(_rest);
}

void ButtonPunch::OnPointerDown(const PointerEventData&) {
  if (const Selectable* s = GetComponent<Selectable>(); s && !s->IsInteractable()) return;
  Tweens::KillAll(transform);
  // A quick second press would otherwise punch from a scale already enlarged.
  transform->SetLocalScale(_rest);
  Tweens::PunchScale(transform, _rest * _strength, _duration, 6).SetUpdate(UpdateType::Unscaled);
  if (_clickSound) SoundPlayer::PlaySoundFx("Click");
}

bool HudButtons::Usable() {
  const GameLogic* game = GameLogic::Instance.get();
  if (!game || !game->IsStarted() || game->IsPaused) return false;
  const GameScreen* screen = GameScreen::Instance.get();
  if (!screen) return true;
  // A popup that counts as closed no longer blocks the HUD, even while its entry remains.
  for (const Ref<Popup>& p : screen->CurrentPopupsP)
    if (p && !p->IsClosed()) return false;
  return true;
}

void HudButtons::LateUpdate() {
  const bool usable = Usable();
  for (const Ref<Selectable>& b : _buttons)
    if (Selectable* s = b.get()) s->interactable = usable;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::ButtonPunch);
AEGIS_REGISTER_CLASS(aegis::HudButtons);
