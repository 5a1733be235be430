// Copies of templates and of live objects.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

namespace detail {
Component* MatchingComponent(const Component* original, GameObject* copy);
}

// Deep-copies a hierarchy with every field value. Handles that point inside the copied
// hierarchy are redirected to the copies; handles to anything else are kept. The copy wakes
// (Awake, OnEnable) once it is complete. With a parent, the root keeps its local placement.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

// Same for a component: copies its whole object and returns the matching component.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
  static_assert(std::is_base_of_v<Component, T>);
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original->gameObject, parent);
  return static_cast<T*>(detail::MatchingComponent(original, copy));
}
template <class T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
  static_assert(std::is_base_of_v<Component, T>);
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original->gameObject, position, rotation, parent);
  return static_cast<T*>(detail::MatchingComponent(original, copy));
}

}  // namespace aegis
