// A data asset any number of listeners hear, so designers wire reactions without code.
#pragma once

#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/Component.h"

namespace aegis {

class GameEventListener;

class GameEvent : public DataAsset {
 public:
  // Raises every listener registered when the call starts; one that unregisters another on
  // the way does not stop the rest.
  void Invoke();
  void Register(GameEventListener* listener);
  void Unregister(GameEventListener* listener);
  const std::vector<Ref<GameEventListener>>& listeners() const { return _listeners; }

  BOOST_DESCRIBE_CLASS(GameEvent, (DataAsset), (Invoke), (), ())

 private:
  bool Registered(const GameEventListener* listener) const;
  std::vector<Ref<GameEventListener>> _listeners;  // in registration order, no duplicates
};

class GameEventListener : public Behaviour {
 public:
  Ref<GameEvent> _event;
  BoundEvent _response;

  void OnEnable() override;
  void OnDisable() override;
  void RaiseEvent();

  BOOST_DESCRIBE_CLASS(GameEventListener, (Behaviour), (_event, _response, RaiseEvent), (), ())
};

}  // namespace aegis
