// Process-wide engine state: reset between tests and at shutdown.
#pragma once

#include <functional>

namespace aegis {

class Engine {
 public:
  // Destroys every scene and object and puts every module back to its start state. Modules
  // beyond core add their own reset steps.
  static void Reset();
  static void AddResetHook(std::function<void()> hook);
};

}  // namespace aegis
