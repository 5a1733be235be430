// Removes a short-lived object (an effect, debris) after a delay, and on request at the next
// level change, so effects never pile up over a level.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace aegis {

class AutoDestroy : public Behaviour {
 public:
  float _delay = 0.4f;  // seconds of game time while the object is active
  bool _isCleanUpOnLevelChanged = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(AutoDestroy, (Behaviour), (_delay, _isCleanUpOnLevelChanged), (), ())

 private:
  Routine DestroyLater(float seconds);
  void Wait();
  void OnLevelChanged();
  bool _subscribed = false;
  bool _waiting = false;  // the wait runs (deactivating the object stops it)
  bool _started = false;
  float _remaining = 0.f;
  float _waitStartedAt = 0.f;
};

}  // namespace aegis
