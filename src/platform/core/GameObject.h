// Game objects: named, tagged, layered holders of components, owned by their scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace aegis {

class Scene;
class Transform;
struct Vector3;
struct Quaternion;

class GameObject final : public Object {
 public:
  // Creates an active object in `scene` (default: the active scene), under `parent` if given.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr,
                            Scene* scene = nullptr);
  ~GameObject() override;

  const std::string& GetName() const override { return _name; }
  void SetName(std::string n) override { _name = std::move(n); }

  Transform* const transform;
  int layer = 0;  // 0–31

  const std::string& tag() const { return _tag; }
  // Tags must be registered in Tags (an unknown tag is reported and ignored).
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return _tag == tag; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool value);
  Scene* scene() const { return _scene; }

  template <class T>
  T* AddComponent();
  Component* AddComponent(const ClassInfo* cls);

  template <class T>
  T* GetComponent() const;
  Component* GetComponent(const ClassInfo* cls) const;
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  // Changes whenever a component is added or removed: lookups can be kept until it does.
  std::uint32_t componentsVersion() const { return _componentsVersion; }

  // First active object with that name (a "/" path walks children), or with that tag.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // ---- engine state ----
  Scene* _scene = nullptr;
  std::size_t _sceneIndex = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _constructing = false;  // fields still being set; lifecycle waits
  bool _dying = false;         // being destroyed right now
  std::vector<std::unique_ptr<Component>> _components;
  std::uint32_t _componentsVersion = 0;
  std::string _tag = "Untagged";
  std::string _name;

  bool _LifecycleLive() const;
  void _RecomputeActive();  // recursively, from the parent's state
  void _SyncComponents();   // recursively, parent first
  Component* _Attach(std::unique_ptr<Component> c, const ClassInfo* cls);
  template <class T, class F>
  void _ForEachInChildren(bool includeInactive, F&& f) const;

 private:
  explicit GameObject(std::string name);
};

}  // namespace aegis

#include "platform/core/Transform.h"

namespace aegis {

namespace detail {
// dynamic_cast<T*>(c) for the component lookups. Whether the cast succeeds depends on the
// object's class alone, so for component types it is worked out once per class and then read
// from a table (the cast itself compares type names across the hierarchy, which adds up).
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) {
    const ClassInfo* cls = c->_class ? c->_class : c->GetClass();
    if (!cls) return dynamic_cast<T*>(c);
    static std::vector<std::int8_t> known;  // by class index: 0 not asked yet, 1 is a T, -1 not
    if (cls->index >= known.size()) known.resize(cls->index + 1, 0);
    std::int8_t& k = known[cls->index];
    if (k == 0) k = dynamic_cast<T*>(c) ? 1 : -1;
    return k > 0 ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(_Attach(std::make_unique<T>(), ClassOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : _components)
    if (auto* t = detail::ComponentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : _components)
    if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}

template <class T, class F>
void GameObject::_ForEachInChildren(bool includeInactive, F&& f) const {
  if (!includeInactive && !_activeInHierarchy) return;
  for (const auto& c : _components)
    if (auto* t = detail::ComponentCast<T>(c.get()))
      if (!f(t)) return;
  for (int i = 0; i < transform->childCount(); ++i)
    transform->GetChild(i)->gameObject->_ForEachInChildren<T>(includeInactive, f);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  _ForEachInChildren<T>(includeInactive, [&](T* t) {
    if (!found) found = t;
    return false;
  });
  return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  _ForEachInChildren<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return true;
  });
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  GetComponentsInChildren(out, includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform; t; t = t->parent()) {
    const GameObject* g = t->gameObject;
    if (!includeInactive && !g->_activeInHierarchy) continue;
    if (T* c = g->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  for (const Transform* t = transform; t; t = t->parent()) {
    const GameObject* g = t->gameObject;
    if (!includeInactive && !g->_activeInHierarchy) continue;
    g->GetComponents(out);
  }
  return out;
}

// Component forwards.
template <class T>
T* Component::GetComponent() const {
  return gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace aegis

namespace aegis {

BOOST_DESCRIBE_STRUCT(GameObject, (Object), ())
BOOST_DESCRIBE_STRUCT(Transform, (Component), ())

namespace detail {
// Visits live, active objects of the active and the persistent scene, in creation order.
void ForEachActiveObject(const std::function<bool(GameObject*)>& f);
}  // namespace detail

// First component of type T on an active object (inactive objects and disabled behaviours are
// skipped, as are templates).
template <class T>
T* FindObjectOfType() {
  T* found = nullptr;
  detail::ForEachActiveObject([&](GameObject* g) {
    for (const auto& c : g->components()) {
      auto* t = detail::ComponentCast<T>(c.get());
      if (t && t->enabled()) {
        found = t;
        return false;
      }
    }
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  detail::ForEachActiveObject([&](GameObject* g) {
    for (const auto& c : g->components()) {
      auto* t = detail::ComponentCast<T>(c.get());
      if (t && t->enabled()) out.push_back(t);
    }
    return true;
  });
  return out;
}

}  // namespace aegis
