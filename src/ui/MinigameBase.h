// A short mini-game a scene can run at the end of a level: started and completed callbacks, and
// the value the caller reads when it completes.
#pragma once

#include <functional>

#include "platform/core/BoundEvent.h"
#include "platform/core/GameObject.h"

namespace aegis {

class MinigameBase : public Behaviour {
 public:
  BoundEvent onStarted;
  BoundEvent onCompleted;

  float Value() const { return _value; }
  bool IsActive() const { return _isActive; }

  virtual void Activate(std::function<void()> started, std::function<void()> completed) = 0;
  virtual void Deactivate() = 0;
  virtual void OnUpdate() = 0;

  BOOST_DESCRIBE_CLASS(MinigameBase, (Behaviour), (onStarted, onCompleted, Deactivate), (), ())

 protected:
  float _value = 0.f;
  bool _isActive = false;
};

}  // namespace aegis
