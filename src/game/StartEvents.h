// Raises its bound event before its first frame.
#pragma once

#include "platform/core/BoundEvent.h"
#include "platform/core/GameObject.h"

namespace aegis {

class StartEvents : public Behaviour {
 public:
  BoundEvent Started;

  void Start() override { Started.Invoke(); }

  BOOST_DESCRIBE_CLASS(StartEvents, (Behaviour), (Started), (), ())
};

}  // namespace aegis
