/*
 * Puts the core modules back to their start state in a fixed order: scenes, then routines, delayed
 * calls and the player loop, then the registered hooks, and last time, tags, layers and the random
 * seed.
 */
#include "platform/core/Engine.h"

#include <vector>

#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Tags.h"
#include "platform/core/Time.h"

namespace aegis {

namespace {
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> h;
  return h;
}
}  // namespace

void Engine::AddResetHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void Engine::Reset() {
  SceneManager::_ResetAll();
  Routines::Reset();
  DelayedCalls::Reset();
  PlayerLoop::_Reset();
  // Hooks stay registered across resets. A hook must not add another one here, as growing the
  // vector would invalidate this loop.
  for (auto& h : Hooks()) h();
  Time::Reset();
  Tags::Reset();
  LayerMask::Reset();
  Random::InitState(0x5EED);
}

}  // namespace aegis
