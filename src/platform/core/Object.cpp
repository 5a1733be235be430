/*
 * Gives objects their identity in the handle table and carries the static operations on them.
 * Construction takes a slot and destruction gives it back with a new generation, which is what
 * makes old handles stop resolving. Destroy only hands the object to PlayerLoop, which frees it
 * later, while DontDestroyOnLoad moves a whole hierarchy between scenes at once. The slot list,
 * the free list and the live count are process-wide state shared by all objects.
 */
#include "platform/core/Object.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectMemory.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"

namespace aegis {

namespace {
int g_nextInstanceId = 0;
std::vector<std::uint32_t>& FreeSlots() {
  static std::vector<std::uint32_t> v;
  return v;
}
std::size_t g_live = 0;
}  // namespace

// Reuses the slot freed last before growing the table. Say slot 3 had generation 1: its object's
// death made that 2, so the next object there gets (3, 2) and a leftover handle (3, 1) no longer
// matches.
void ObjectTable::Register(Object* o) {
  auto& slots = Slots();
  std::uint32_t index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].ptr = o;
  o->_slot = index;
  o->_generation = slots[index].generation;
  ++g_live;
}

void ObjectTable::Unregister(Object* o) {
  auto& s = Slots()[o->_slot];
  if (s.ptr != o) return;
  s.ptr = nullptr;
  s.pending = false;
  if (++s.generation == 0) s.generation = 1;  // 0 means "never set" in a handle
  FreeSlots().push_back(o->_slot);
  --g_live;
  ++_releases;
}

std::size_t ObjectTable::LiveCount() { return g_live; }

namespace {
void (*g_completer)(Object*) = nullptr;
}

void ObjectTable::SetPending(Object* o, bool pending) {
  auto& s = Slots()[o->_slot];
  if (s.ptr == o) s.pending = pending;
}

void ObjectTable::SetCompleter(void (*complete)(Object*)) { g_completer = complete; }

Object* ObjectTable::Complete(std::uint32_t slot) {
  Object* o = Slots()[slot].ptr;
  Slots()[slot].pending = false;  // first, so that reads from inside the completer see it
  if (g_completer && o) g_completer(o);
  return o;
}

Object::Object() : _instanceId(++g_nextInstanceId) { ObjectTable::Register(this); }

Object::~Object() { ObjectTable::Unregister(this); }

void* Object::operator new(std::size_t size) { return object_memory::Allocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { object_memory::Free(p, size); }

const std::string& Object::GetName() const {
  static const std::string empty;
  return empty;
}

const ClassInfo* Object::GetClass() const {
  // During a constructor typeid yields the class under construction, so a first call from there
  // would cache a base type for good. A null result is not kept and is looked up again next time.
  if (!_class) _class = ClassRegistry::FindByType(typeid(*this));
  return _class;
}

void Object::Destroy(Object* obj, float delay) {
  if (!obj) return;
  PlayerLoop::_QueueDestroy(obj, delay);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject;
  }
  if (!go) return;
  if (go->transform->parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + go->GetName());
    return;
  }
  Scene* persistent = SceneManager::PersistentScene();
  if (go->_scene == persistent || go->_scene->isTemplateStore) return;
  // Move the whole hierarchy.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // Ownership passes straight from the old scene to the persistent one. Parent links are
    // untouched, so the hierarchy keeps its shape.
    persistent->_Add(g->_scene->_Remove(g));
    for (Transform* c : g->transform->children()) stack.push_back(c->gameObject);
  }
}

}  // namespace aegis
