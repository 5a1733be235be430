/*
 * Moves copies of a template between an idle stack and a map of those in use. StartPool fills the
 * stack, GetObject takes a copy from it or makes one, and ReturnO puts it back.
 */
#include "world/ObjectPool.h"

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

AEGIS_REGISTER_CLASS(aegis::ObjectPool);

namespace aegis {

void ObjectPool::StartPool() {
  if (!poolTemplate) {
    Log::Error("ObjectPool '" + gameObject->GetName() + "': no poolTemplate to copy");
    return;
  }
  // Each call adds startCount more copies to those already idle; zero or a negative count adds
  // none.
  for (int i = 0; i < startCount; ++i) {
    GameObject* copy = Instantiate(poolTemplate.get());
    if (parent) copy->transform->SetParent(parent.get(), true);
    pool.emplace_back(copy);
  }
}

GameObject* ObjectPool::GetObject() {
  GameObject* obj = nullptr;
  while (!obj && !pool.empty()) {
    // Dead copies (destroyed while idle, or on their way out) are dropped, not handed out.
    GameObject* top = pool.back().get();
    pool.pop_back();
    if (top && !top->IsDestroyRequested()) obj = top;
  }
  if (!obj) {
    if (!poolTemplate) {
      Log::Error("ObjectPool '" + gameObject->GetName() + "': no poolTemplate to copy");
      return nullptr;
    }
    obj = Instantiate(poolTemplate.get());
  }
  // New copies are recorded as well, so one made on demand joins the idle stack when returned and
  // the pool grows with use.
  outPool[obj->GetInstanceID()] = obj;
  return obj;
}

void ObjectPool::ReturnO(GameObject* obj) {
  if (!obj) return;
  auto it = outPool.find(obj->GetInstanceID());
  if (it == outPool.end()) return;
  outPool.erase(it);
  pool.emplace_back(obj);
  obj->transform->SetParent(parent.get(), true);
}

}  // namespace aegis
