#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Routine.h"

namespace aegis {

const std::string& Component::GetName() const { return gameObject->GetName(); }
void Component::SetName(std::string n) { gameObject->SetName(std::move(n)); }
bool Component::CompareTag(std::string_view t) const { return gameObject->CompareTag(t); }
const std::string& Component::tag() const { return gameObject->tag(); }

void Component::_SyncState() {
  GameObject* go = gameObject;
  if (!go->_LifecycleLive() || _destroyRequested) return;
  if (!go->_activeInHierarchy) {
    if (_live) {
      _live = false;
      PlayerLoop::_Unregister(this);
      _OnLiveChanged(false);
      OnDisable();
    }
    return;
  }
  if (!_awoken) {
    _awoken = true;
    Awake();
    // Awake may have changed anything; look again.
    if (!go->_activeInHierarchy || _destroyRequested) return;
  }
  if (_enabled && !_live) {
    _live = true;
    PlayerLoop::_Register(this);
    _OnLiveChanged(true);
    OnEnable();
  } else if (!_enabled && _live) {
    _live = false;
    PlayerLoop::_Unregister(this);
    _OnLiveChanged(false);
    OnDisable();
  }
}

void Behaviour::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  _SyncState();
}

void Behaviour::_OnLiveChanged(bool live) {
  if (!live) Routines::StopAll(this);
}

}  // namespace aegis
