// Developer keys that step through the camera states.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/input/InputTypes.h"

namespace aegis {

class CameraManagerDebug : public Behaviour {
 public:
  KeyCode _nextStateKey = KeyCode::E;
  KeyCode _previousStateKey = KeyCode::Q;

  void Update() override;

  BOOST_DESCRIBE_CLASS(CameraManagerDebug, (Behaviour), (_nextStateKey, _previousStateKey), (), ())
};

}  // namespace aegis
