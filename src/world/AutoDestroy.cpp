#include "world/AutoDestroy.h"

#include "game/GameLogic.h"
#include "platform/core/Reflection.h"

AEGIS_REGISTER_CLASS(aegis::AutoDestroy);

namespace aegis {

void AutoDestroy::Start() { StartCoroutine(DestroyLater()); }

Routine AutoDestroy::DestroyLater() {
  co_await WaitForSeconds{_delay};
  Object::Destroy(gameObject);
}

void AutoDestroy::OnEnable() {
  if (!_isCleanUpOnLevelChanged || _subscribed) return;
  GameLogic::LevelChanged.Add(this, &AutoDestroy::OnLevelChanged);
  _subscribed = true;
}

void AutoDestroy::OnDisable() {
  if (!_subscribed) return;
  GameLogic::LevelChanged.Remove(this, &AutoDestroy::OnLevelChanged);
  _subscribed = false;
}

void AutoDestroy::OnLevelChanged() { Object::Destroy(gameObject); }

}  // namespace aegis
