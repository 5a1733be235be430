// Module-internal registry of live cameras, lights and renderers, and the store of objects
// made in code that live until the engine resets. Not for game code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace aegis {

class Camera;
class GameObject;
class Light;
class ParticleSystem;
class Renderer;
class TrailRenderer;

namespace render_detail {

struct World {
  std::vector<Renderer*> renderers;        // live ones, any order
  std::uint32_t renderersVersion = 0;      // bumped whenever one joins or leaves
  std::vector<Camera*> cameras;            // live ones, in the order they became live
  std::vector<Light*> lights;              // live ones, in order
  std::vector<ParticleSystem*> particles;  // live ones, in order (simulation is deterministic)
  std::vector<TrailRenderer*> trails;
  // Renderers that stopped being live while seen: their object may have to hear it.
  struct Left {
    Ref<GameObject> gameObject;
  };
  std::vector<Left> leftWhileVisible;
  // The latest frame was not culled (no GL and no visibility callback to serve):
  // Renderer::isVisible answers from the cameras when asked.
  bool visibilityOnDemand = false;
};
World& GetWorld();

template <class T>
void AddUnique(std::vector<T*>& v, T* item) {
  if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
}
template <class T>
void RemoveSwap(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}
template <class T>
void RemoveOrdered(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it != v.end()) v.erase(it);
}

void QueueVisibilityChange(Renderer* r);

// Keeps `obj` alive until Engine::Reset, then deletes it.
Object* OwnObjectUntilReset(std::unique_ptr<Object> obj);
template <class T>
T* OwnUntilReset(std::unique_ptr<T> obj) {
  return static_cast<T*>(OwnObjectUntilReset(std::unique_ptr<Object>(obj.release())));
}

// A fresh seed for each particle system without its own; restarts with the engine.
std::uint32_t NextParticleSeed();

}  // namespace render_detail
}  // namespace aegis
