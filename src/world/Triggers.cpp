/*
 * Turns collider contacts into game effects. A contact reaches Trigger::OnTriggerEnter, which
 * drops it if the trigger is off, then runs the subclass's own reaction and after that tells the
 * TriggerEntered listeners. TriggerGroup is such a listener: it subscribes to its members in Start
 * and switches them all off when one reports, the reporting one included.
 */
#include "world/Triggers.h"

#include "game/GameLogic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

AEGIS_REGISTER_CLASS(aegis::Trigger);
AEGIS_REGISTER_CLASS(aegis::PlayerTrigger);
AEGIS_REGISTER_CLASS(aegis::GameOverTrigger);
AEGIS_REGISTER_CLASS(aegis::DestructiveTrigger);
AEGIS_REGISTER_CLASS(aegis::TriggerGroup);

namespace aegis {

Collider* Trigger::GetCollider() {
  // A failed lookup leaves the reference empty, so the next call searches again and a collider
  // added later is still found.
  if (!_collider) {
    _collider = gameObject->GetComponent<Collider>();
    if (_collider && !_collider->isTrigger()) _collider->SetIsTrigger(true);
  }
  return _collider.get();
}

void Trigger::Awake() {
  if (!GetCollider()) Log::Error("Trigger '" + gameObject->GetName() + "': no collider to watch");
}

void Trigger::Enable() {
  // The flag is kept apart from the collider's own state, so on and off also hold for an object
  // without a collider.
  _isOn = true;
  if (Collider* c = GetCollider()) c->SetEnabled(true);
}

void Trigger::Disable() {
  _isOn = false;
  if (Collider* c = GetCollider()) c->SetEnabled(false);
}

void Trigger::OnTriggerEnter(Collider* other) {
  // Contacts of one step are handed out after it: a trigger switched off by an earlier one of
  // them (its group fired) must not fire as well.
  if (!_isOn || !other) return;
  // The trigger's own reaction comes first, so a group that disables its members through the event
  // cannot suppress the effect of the one that fired.
  OnTriggerEntered(other);
  TriggerEntered.Invoke(other);
}

void PlayerTrigger::OnTriggerEntered(Collider* other) {
  if (other->gameObject->CompareTag("Player")) OnPlayerEntered.Invoke();
}

void GameOverTrigger::OnTriggerEntered(Collider* other) {
  if (!other->gameObject->CompareTag("Player")) return;
  if (GameLogic* game = GameLogic::Instance.get()) {
    // Only the log line depends on the game having started; LevelFail is called either way.
    if (game->IsStarted())
      Log::Info("GameOverTrigger '" + gameObject->GetName() + "': the player entered");
    game->LevelFail();
  } else
    Log::Warning("GameOverTrigger '" + gameObject->GetName() + "': no game to fail");
}

void DestructiveTrigger::OnTriggerEntered(Collider* other) { Object::Destroy(other->gameObject); }

void TriggerGroup::Start() {
  for (const Ref<Trigger>& t : _triggers)
    if (Trigger* trigger = t.get())
      trigger->TriggerEntered.Add(this, &TriggerGroup::OnTriggerEntered);
  _subscribed = true;
}

void TriggerGroup::OnDestroy() {
  // Without a completed Start there are no handlers to remove.
  if (!_subscribed) return;
  for (const Ref<Trigger>& t : _triggers)
    if (Trigger* trigger = t.get())
      trigger->TriggerEntered.Remove(this, &TriggerGroup::OnTriggerEntered);
  _subscribed = false;
}

void TriggerGroup::OnTriggerEntered(Collider* /*other*/) {
  for (const Ref<Trigger>& t : _triggers)
    if (Trigger* trigger = t.get()) trigger->Disable();
}

}  // namespace aegis
