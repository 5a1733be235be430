// The frame loop. One frame, in order:
//   input hooks → physics steps (accumulated from scaled time; each: FixedUpdate, routines
//   waiting for the physics step, physics hooks = step + contacts) → Update → routines (next
//   frame, game-time and real-time waits, conditions) → delayed calls → pre-late hooks (tweens,
//   animation) → LateUpdate → render hooks → end-of-frame routines → deferred destruction →
//   scene loads.
// Start runs for every newly enabled component before the physics steps and again before Update.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace aegis {

class Component;
class Object;

enum class LoopPhase { Input, PhysicsStep, PreLateUpdate, Render, EndOfFrame, Count };

class PlayerLoop {
 public:
  // Runs one frame of `realDeltaTime` seconds.
  static void RunFrame(float realDeltaTime);

  // Engine modules plug into the loop here; lower order runs first. The physics hook receives
  // the step time. Returns an id for RemoveHook.
  using Hook = std::function<void(float dt)>;
  static int AddHook(LoopPhase phase, Hook hook, int order = 0);
  static void RemoveHook(int id);

  // A paused loop (window lost focus) only runs input and render hooks; time stands still.
  inline static bool paused = false;

  // Lifecycle plumbing used by Component.
  static void _Register(Component* c);    // became live
  static void _Unregister(Component* c);  // stopped being live
  static void _QueueDestroy(Object* o, float delay);
  static void _FlushStarts();
  static void _ProcessDestroys();
  // Counts of the per-frame lists (tests and benchmarks).
  static std::size_t _UpdateCount();
  // Components that override a visibility callback (templates and inactive objects included);
  // a headless renderer with none to tell need not cull.
  inline static int _visibilityListeners = 0;
  static void _ResetLevelTime();
  // Drops every list and pending destruction (with SceneManager::_ResetAll).
  static void _Reset();
};

// Lifecycle is held back while a hierarchy is being built (templates copied, scenes filled):
// objects created inside a scope wake when the outermost scope ends, in creation order.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
  static bool Active();
  static void _Track(class GameObject* go);
};

}  // namespace aegis
