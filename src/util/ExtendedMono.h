// A behaviour base with two one-shot waits: after some game time, or once a condition holds.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace aegis {

class ExtendedMono : public Behaviour {
 public:
  RoutineHandle InvokeAtTime(float time, std::function<void()> action);
  // Checked at once, then once a frame; `action` runs the first time it holds.
  RoutineHandle InvokeAtCondition(std::function<bool()> condition, std::function<void()> action);

  BOOST_DESCRIBE_CLASS(ExtendedMono, (Behaviour), (), (), ())

 private:
  // Members, not static: clang's function sanitizer cannot build coroutines that are not.
  Routine AtTime(float time, std::function<void()> action);
  Routine AtCondition(std::function<bool()> condition, std::function<void()> action);
};

}  // namespace aegis
