/*
 * Drives each frame and carries out the object lifecycle that goes with it. A component that
 * becomes live waits in the start queue, and once Start has run it enters the per-frame lists
 * chosen by its class's hooks. Destruction requests gather in queues and are worked off near the
 * end of the frame, after the callbacks that may still use those objects. The lists, queues, hooks
 * and clocks sit in one shared LoopState. Callbacks may change any of these while they are being
 * walked, so removals leave holes, queues are swapped out before processing, and weak handles are
 * read again before use.
 */
#include "platform/core/PlayerLoop.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/CallbackGuard.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace aegis {

namespace {

// These index the lists, kListHook and each component's _loopSlot alike, so the three must keep
// the same order.
constexpr int kUpdate = 0, kLate = 1, kFixed = 2;
constexpr std::uint32_t kListHook[3] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate};

struct UpdateList {
  std::vector<Component*> items;
  bool holes = false;
};

struct HookEntry {
  int id;
  int order;
  PlayerLoop::Hook fn;
};

// The target is a weak handle because the object may be destroyed by other means before the delay
// is over; the entry then simply lapses.
struct TimedDestroy {
  double due;
  Ref<Object> target;
};

struct LoopState {
  UpdateList lists[3];
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<Component>> startWork;
  std::vector<HookEntry> hooks[static_cast<int>(LoopPhase::Count)];
  int nextHookId = 0;
  std::vector<Ref<Object>> destroyQueue;
  std::vector<Ref<Object>> destroyWork;
  std::vector<TimedDestroy> timedDestroys;
  // Kept in double so long sessions do not lose physics steps to float rounding.
  double time = 0, unscaledTime = 0, fixedTime = 0, sinceLevelLoad = 0;
  int constructionDepth = 0;
  std::vector<Ref<GameObject>> constructed;
};

LoopState& L() {
  static LoopState s;
  return s;
}

// A slot of -1 means "not in this list". Checking it makes repeated calls harmless, so a component
// is never called twice in one walk.
void AddToLists(Component* c) {
  const std::uint32_t hooks = c->GetClass()->hooks;
  for (int k = 0; k < 3; ++k) {
    if (!(hooks & kListHook[k]) || c->_loopSlot[k] >= 0) continue;
    auto& items = L().lists[k].items;
    c->_loopSlot[k] = static_cast<int>(items.size());
    items.push_back(c);
  }
}

// Leaves a null instead of erasing, because this may run from a callback in the middle of Walk.
// Erasing would shift the later components, making the walk skip one and leaving their stored
// slots wrong.
void RemoveFromLists(Component* c) {
  for (int k = 0; k < 3; ++k) {
    int& slot = c->_loopSlot[k];
    if (slot < 0) continue;
    L().lists[k].items[static_cast<std::size_t>(slot)] = nullptr;
    L().lists[k].holes = true;
    slot = -1;
  }
}

// Closes the holes while keeping the order, and rewrites the slot of each survivor. For example,
// [A, null, B] becomes [A, B] and B's slot goes from 2 to 1. It must not run during a walk of the
// same list.
void Compact(int k) {
  UpdateList& list = L().lists[k];
  if (!list.holes) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < list.items.size(); ++r) {
    Component* c = list.items[r];
    if (!c) continue;
    c->_loopSlot[k] = static_cast<int>(w);
    list.items[w++] = c;
  }
  list.items.resize(w);
  list.holes = false;
}

// Components enabled during the walk are appended; they run from the next walk on.
template <class F>
void Walk(int k, const char* where, F&& call) {
  auto& items = L().lists[k].items;
  // The count is taken once so that appended components wait for the next walk. Access is by index
  // because an append may reallocate the storage.
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = items[i];
    if (c) GuardedCall(where, c, [&] { call(c); });
  }
  Compact(k);
}

void RunHooks(LoopPhase phase, float dt) {
  auto& hooks = L().hooks[static_cast<int>(phase)];
  for (std::size_t i = 0; i < hooks.size(); ++i)
    GuardedCall("an engine hook", nullptr, [&] { hooks[i].fn(dt); });
}

void PublishTime() {
  LoopState& s = L();
  Time::time = static_cast<float>(s.time);
  Time::unscaledTime = static_cast<float>(s.unscaledTime);
  Time::fixedTime = static_cast<float>(s.fixedTime);
  Time::timeSinceLevelLoad = static_cast<float>(s.sinceLevelLoad);
}

// Disables then destroys a whole hierarchy, parent first; frees it afterwards.
void DestroyGameObjectNow(GameObject* root) {
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    const auto& kids = g->transform->children();
    // Pushed in reverse so that the first child is popped first; tree ends up with parents before
    // children and siblings in order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject);
  }
  for (GameObject* g : tree) g->_destroyRequested = true;
  // The whole hierarchy is disabled before the first OnDestroy runs, so no OnDestroy sees a part
  // of it still live.
  for (GameObject* g : tree) {
    for (std::size_t i = 0; i < g->_components.size(); ++i) {
      Component* c = g->_components[i].get();
      c->_destroyRequested = true;
      if (c->_live) c->_GoLive(false);
    }
  }
  for (GameObject* g : tree) {
    for (std::size_t i = 0; i < g->_components.size(); ++i) {
      Component* c = g->_components[i].get();
      RemoveFromLists(c);
      if (c->_awoken) GuardedCall("OnDestroy", c, [c] { c->OnDestroy(); });
      if (auto* b = dynamic_cast<Behaviour*>(c)) DelayedCalls::CancelAll(b);
    }
  }
  if (Transform* p = root->transform->parent()) {
    // Unlink without the re-parenting work: the object is going away.
    auto& sib = const_cast<std::vector<Transform*>&>(p->children());
    sib.erase(std::find(sib.begin(), sib.end(), root->transform));
  }
  // Backwards, so children are freed before their parents.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* g = *it;
    g->_scene->_Remove(g);  // the returned owner frees it here
  }
}

void DestroyComponentNow(Component* c) {
  // A game object cannot do without its transform: the hierarchy walks here dereference it
  // unchecked.
  if (c == c->gameObject->transform) {
    Log::Error("Destroying the Transform of " + c->GetName() +
               " is not allowed; destroy the game object instead");
    return;
  }
  c->_destroyRequested = true;
  if (c->_live) c->_GoLive(false);
  RemoveFromLists(c);
  if (c->_awoken) GuardedCall("OnDestroy", c, [c] { c->OnDestroy(); });
  if (auto* b = dynamic_cast<Behaviour*>(c)) DelayedCalls::CancelAll(b);
  // Read before the erase below, which frees c and with it the only path to its owner.
  GameObject* owner = c->gameObject;
  auto& comps = owner->_components;
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == c) {
      comps.erase(it);  // frees c
      ++owner->_componentsVersion;
      break;
    }
  }
}

}  // namespace

void Object::DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    // A hierarchy already being torn down ignores repeated requests from its callbacks.
    if (go->_dying) return;
    go->_dying = true;
    // The mark reaches the whole tree before any callback runs. An OnDestroy that destroys a
    // child, or a component of one, then returns at the checks here instead of freeing what the
    // teardown is still walking.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->_dying = true;
      for (Transform* t : g->transform->children()) stack.push_back(t->gameObject);
    }
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (c->gameObject->_dying) return;
    DestroyComponentNow(c);
  } else {
    delete obj;  // data assets and other loose objects are owned by whoever made them
  }
}

// A delayed request counts in game time: at time 10 a delay of 2.5 falls due at 12.5. Until then
// the object is not flagged as requested. An immediate request sets the flag, which also keeps a
// second one from queueing the object again.
void PlayerLoop::_QueueDestroy(Object* o, float delay) {
  LoopState& s = L();
  if (delay > 0.f) {
    s.timedDestroys.push_back({s.time + delay, Ref<Object>(o)});
    return;
  }
  if (o->_destroyRequested) return;
  o->_destroyRequested = true;
  s.destroyQueue.emplace_back(o);
}

void PlayerLoop::_ProcessDestroys() {
  LoopState& s = L();
  // No increment after an erase, since the next entry has moved into position i.
  for (std::size_t i = 0; i < s.timedDestroys.size();) {
    if (s.timedDestroys[i].due <= s.time) {
      if (Object* o = s.timedDestroys[i].target.get()) _QueueDestroy(o, 0.f);
      s.timedDestroys.erase(s.timedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // OnDestroy may queue more; run until quiet.
  while (!s.destroyQueue.empty()) {
    // Callbacks push onto destroyQueue, so the loop iterates over the swapped-out list, whose
    // iterators stay valid. Swapping also keeps the capacity of both vectors for later frames.
    s.destroyWork.swap(s.destroyQueue);
    for (auto& r : s.destroyWork)
      if (Object* o = r.get()) Object::DestroyImmediate(o);
    s.destroyWork.clear();
  }
  for (Scene* sc : {SceneManager::GetActiveScene(), SceneManager::PersistentScene(),
                    SceneManager::TemplateStore()})
    sc->_Compact();
}

// A component that has not started only enters the queue; _FlushStarts adds it to the lists after
// Start. One that is enabled again later goes to the lists directly.
void PlayerLoop::_Register(Component* c) {
  if (!c->_started) {
    if (!c->_startQueued) {
      c->_startQueued = true;
      L().startQueue.emplace_back(c);
    }
    return;
  }
  AddToLists(c);
}

void PlayerLoop::_Unregister(Component* c) { RemoveFromLists(c); }

void PlayerLoop::_FlushStarts() {
  LoopState& s = L();
  while (!s.startQueue.empty()) {
    s.startWork.swap(s.startQueue);
    for (auto& r : s.startWork) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared before the live check, so a component disabled before its Start can queue again
      // when it is next enabled.
      c->_startQueued = false;
      if (!c->_live || c->_started) continue;
      // Set before the call, so that disabling and enabling inside Start does not queue a second
      // Start.
      c->_started = true;
      GuardedCall("Start", c, [c] { c->Start(); });
      // Start may have disabled the component, which must then stay out of the lists.
      if (c->_live) AddToLists(c);
    }
    s.startWork.clear();
  }
}

int PlayerLoop::AddHook(LoopPhase phase, Hook hook, int order) {
  auto& hooks = L().hooks[static_cast<int>(phase)];
  const int id = ++L().nextHookId;
  HookEntry e{id, order, std::move(hook)};
  // upper_bound places a hook after those of equal order, so ties run in the order they were
  // added: with orders 0, 0, 5 a new 0 goes in at index 2.
  auto pos = std::upper_bound(hooks.begin(), hooks.end(), order,
                              [](int o, const HookEntry& h) { return o < h.order; });
  hooks.insert(pos, std::move(e));
  return id;
}

void PlayerLoop::RemoveHook(int id) {
  for (auto& hooks : L().hooks)
    std::erase_if(hooks, [id](const HookEntry& h) { return h.id == id; });
}

std::size_t PlayerLoop::_UpdateCount() {
  std::size_t n = 0;
  for (Component* c : L().lists[kUpdate].items) n += c != nullptr;
  return n;
}

// Hooks and the id counter are kept, so engine modules stay plugged in and their ids remain valid.
void PlayerLoop::_Reset() {
  LoopState& s = L();
  for (auto& l : s.lists) {
    l.items.clear();
    l.holes = false;
  }
  s.startQueue.clear();
  s.destroyQueue.clear();
  s.timedDestroys.clear();
  s.time = s.unscaledTime = s.fixedTime = s.sinceLevelLoad = 0;
  s.constructed.clear();
  s.constructionDepth = 0;
  paused = false;
}

void PlayerLoop::_ResetLevelTime() {
  L().sinceLevelLoad = 0;
  Time::timeSinceLevelLoad = 0.f;
}

void PlayerLoop::RunFrame(float realDeltaTime) {
  LoopState& s = L();
  // A NaN or infinity added to the running clocks would never leave them again.
  if (realDeltaTime < 0.f || !std::isfinite(realDeltaTime)) realDeltaTime = 0.f;
  Time::unscaledDeltaTime = realDeltaTime;
  s.unscaledTime += realDeltaTime;
  RunHooks(LoopPhase::Input, realDeltaTime);

  // Real time has already advanced above, but game time, fixed time and the frame count have not.
  if (paused) {
    Time::deltaTime = 0.f;
    PublishTime();
    RunHooks(LoopPhase::Render, realDeltaTime);
    return;
  }

  const float scale = std::max(0.f, Time::timeScale);
  // The cap applies to real time, before scaling: a 0.5 s hitch with a maximum of 0.1 and a scale
  // of 2 advances the game by 0.2 s.
  const float scaled = std::min(realDeltaTime, Time::maximumDeltaTime) * scale;
  s.time += scaled;
  s.sinceLevelLoad += scaled;
  ++Time::frameCount;
  Time::deltaTime = scaled;
  PublishTime();

  _FlushStarts();
  // Physics steps catch up with game time; fixedTime never runs ahead of it.
  const double fdt = Time::fixedDeltaTime;
  if (fdt > 0) {
    // With a step of 0.02, fixedTime 0 and time 0.05, steps run at 0.02 and 0.04, and the
    // remaining 0.01 carries over to the next frame. The small tolerance keeps rounding from
    // putting off a step that is due.
    while (s.fixedTime + fdt <= s.time + 1e-7) {
      s.fixedTime += fdt;
      PublishTime();
      Time::inFixedTimeStep = true;
      // Code reading deltaTime inside FixedUpdate gets the step length; the frame's value is put
      // back after each step.
      Time::deltaTime = static_cast<float>(fdt);
      _FlushStarts();
      Walk(kFixed, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
      Routines::ResumeFixed();
      RunHooks(LoopPhase::PhysicsStep, static_cast<float>(fdt));
      Time::inFixedTimeStep = false;
      Time::deltaTime = scaled;
    }
  }

  // Catches components enabled during the physics steps, so that they start before this frame's
  // Update.
  _FlushStarts();
  Walk(kUpdate, "Update", [](Component* c) { c->Update(); });
  Routines::ResumeFrame();
  DelayedCalls::Run();
  RunHooks(LoopPhase::PreLateUpdate, scaled);
  Walk(kLate, "LateUpdate", [](Component* c) { c->LateUpdate(); });
  RunHooks(LoopPhase::Render, realDeltaTime);
  Routines::ResumeEndOfFrame();
  RunHooks(LoopPhase::EndOfFrame, realDeltaTime);
  _ProcessDestroys();
  SceneManager::_EndOfFrame();
}

ConstructionScope::ConstructionScope() { ++L().constructionDepth; }

// Only the outermost scope does the work, in separate passes: all flags are cleared, then
// everything is validated, then objects wake. No object wakes before the whole batch has been
// through OnValidate.
ConstructionScope::~ConstructionScope() {
  LoopState& s = L();
  if (--s.constructionDepth > 0) return;
  std::vector<Ref<GameObject>> built;
  // Emptied first, because callbacks below may open scopes of their own, which then collect into a
  // fresh list.
  built.swap(s.constructed);
  for (auto& r : built)
    if (GameObject* g = r.get()) g->_constructing = false;
  for (auto& r : built)
    if (GameObject* g = r.get())
      for (std::size_t i = 0; i < g->_components.size(); ++i) {
        Component* c = g->_components[i].get();
        GuardedCall("OnValidate", c, [c] { c->OnValidate(); });
      }
  // Wake in creation order, each object's components in order (not recursively: children
  // come later in the list).
  for (auto& r : built) {
    // Resolved again in each pass, since a callback for an earlier object may have destroyed this
    // one.
    GameObject* g = r.get();
    if (!g || !g->_LifecycleLive()) continue;
    for (std::size_t i = 0; i < g->_components.size(); ++i) g->_components[i]->_SyncState();
  }
}

bool ConstructionScope::Active() { return L().constructionDepth > 0; }
void ConstructionScope::_Track(GameObject* go) { L().constructed.emplace_back(go); }

}  // namespace aegis
