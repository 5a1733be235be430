// Component lookup on an object or, failing that, its direct parent (one level only).
#pragma once

#include "platform/core/GameObject.h"

namespace aegis::RecursionColliderExtentions {

template <class T>
bool TryGetRecursionComponent(const GameObject* go, T*& out) {
  out = go ? go->GetComponent<T>() : nullptr;
  if (!out && go && go->transform->parent())
    out = go->transform->parent()->gameObject->GetComponent<T>();
  return out != nullptr;
}

template <class T>
T* GetRecursionComponent(const GameObject* go) {
  T* out = nullptr;
  TryGetRecursionComponent(go, out);
  return out;
}

}  // namespace aegis::RecursionColliderExtentions
