/*
 * Destroys its own game object once a delay has run out, not counting time spent deactivated.
 * Start begins the wait, OnDisable stores the time left and OnEnable resumes with it. A level
 * change can end it sooner.
 */
#include "world/AutoDestroy.h"

#include <algorithm>

#include "game/GameLogic.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

AEGIS_REGISTER_CLASS(aegis::AutoDestroy);

namespace aegis {

void AutoDestroy::Start() {
  // Until this is set OnEnable starts no wait, so an enable before Start cannot lead to two.
  _started = true;
  _remaining = _delay;
  Wait();
}

void AutoDestroy::Wait() {
  _waiting = true;
  _waitStartedAt = Time::time;
  StartCoroutine(DestroyLater(_remaining));
}

Routine AutoDestroy::DestroyLater(float seconds) {
  co_await WaitForSeconds{seconds};
  _waiting = false;
  Object::Destroy(gameObject);
}

void AutoDestroy::OnEnable() {
  // Deactivation stopped the wait: pick it up again with the time that was left.
  if (_started && !_waiting && !IsDestroyRequested() && !gameObject->IsDestroyRequested()) Wait();
  if (!_isCleanUpOnLevelChanged || _subscribed) return;
  GameLogic::LevelChanged.Add(this, &AutoDestroy::OnLevelChanged);
  _subscribed = true;
}

void AutoDestroy::OnDisable() {
  if (_waiting) {
    _waiting = false;
    // A wait of 5 seconds stopped after 2 leaves 3 for the next OnEnable.
    _remaining = std::max(0.f, _remaining - (Time::time - _waitStartedAt));
  }
  if (!_subscribed) return;
  GameLogic::LevelChanged.Remove(this, &AutoDestroy::OnLevelChanged);
  _subscribed = false;
}

void AutoDestroy::OnLevelChanged() { Object::Destroy(gameObject); }

}  // namespace aegis
