/*
 * Decides when a component is live and calls the hooks that follow. _SyncState compares the
 * enabled flag and the object's active state with _live, runs a pending Awake, and hands a change
 * to _GoLive. SetEnabled takes the same path, so it has no effect on hooks while the object is
 * inactive.
 */
#include "platform/core/Component.h"

#include <vector>

#include "platform/core/CallbackGuard.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Routine.h"

namespace aegis {

const std::string& Component::GetName() const { return gameObject->GetName(); }
void Component::SetName(std::string n) { gameObject->SetName(std::move(n)); }
bool Component::CompareTag(std::string_view t) const { return gameObject->CompareTag(t); }
const std::string& Component::tag() const { return gameObject->tag(); }

Component::~Component() {
  if (gameObject && _class && (_class->hooks & kHookVisibility)) --PlayerLoop::_visibilityListeners;
}

void Component::_GoLive(bool live) {
  // Set before the hooks, so a SetEnabled call made inside OnEnable sees the new state.
  _live = live;
  if (live) {
    PlayerLoop::_Register(this);
  } else {
    PlayerLoop::_Unregister(this);
    // Not left to the virtual below: a subclass that overrides it must not keep routines alive.
    if (auto* b = dynamic_cast<Behaviour*>(this)) Routines::StopAll(b);
  }
  _OnLiveChanged(live);
  if (live)
    GuardedCall("OnEnable", this, [this] { OnEnable(); });
  else
    GuardedCall("OnDisable", this, [this] { OnDisable(); });
}

void Component::_SyncState() {
  GameObject* go = gameObject;
  if (!go->_LifecycleLive() || _destroyRequested) return;
  if (!go->_activeInHierarchy) {
    if (_live) _GoLive(false);
    return;
  }
  if (!_awoken) {
    // Set before the call, so a nested _SyncState cannot run Awake again, and an Awake that throws
    // is not retried.
    _awoken = true;
    GuardedCall("Awake", this, [this] { Awake(); });
    // Awake may have changed anything; look again.
    if (!go->_activeInHierarchy || _destroyRequested) return;
  }
  if (_enabled && !_live)
    _GoLive(true);
  else if (!_enabled && _live)
    _GoLive(false);
}

void Behaviour::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  _SyncState();
}

void Behaviour::_OnLiveChanged(bool) {}

}  // namespace aegis
