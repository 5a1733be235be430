/*
 * Delivers a raised event to the listeners on its list. Enabling a listener component puts it on
 * the list of its event, disabling takes it off, and a raise runs the response of each one still
 * listed when its turn comes.
 */
#include "world/GameEvent.h"

#include <algorithm>

#include "platform/core/Reflection.h"

AEGIS_REGISTER_CLASS(aegis::GameEvent);
AEGIS_REGISTER_CLASS(aegis::GameEventListener);

namespace aegis {

void GameEvent::Invoke() {
  // A response may enable or disable listeners and so change _listeners; walking a copy keeps the
  // iteration valid. A listener added on the way waits for the next raise.
  const std::vector<Ref<GameEventListener>> snapshot = _listeners;
  for (const Ref<GameEventListener>& l : snapshot) {
    GameEventListener* listener = l.get();
    // Skip the ones unregistered by an earlier response.
    if (listener && Registered(listener)) listener->RaiseEvent();
  }
}

bool GameEvent::Registered(const GameEventListener* listener) const {
  return std::any_of(_listeners.begin(), _listeners.end(),
                     [listener](const Ref<GameEventListener>& l) { return l.get() == listener; });
}

void GameEvent::Register(GameEventListener* listener) {
  if (!listener) return;
  // Entries whose listener is gone are swept out first, so dead references do not pile up.
  std::erase_if(_listeners, [](const Ref<GameEventListener>& l) { return !l; });
  if (!Registered(listener)) _listeners.emplace_back(listener);
}

void GameEvent::Unregister(GameEventListener* listener) {
  std::erase_if(_listeners,
                [listener](const Ref<GameEventListener>& l) { return !l || l.get() == listener; });
}

void GameEventListener::OnEnable() {
  if (_event) _event->Register(this);
}

void GameEventListener::OnDisable() {
  if (_event) _event->Unregister(this);
}

void GameEventListener::RaiseEvent() { _response.Invoke(); }

}  // namespace aegis
