// A registry that finds a component of a kind by the scene object carrying it. Entries are
// keyed by that object's instance id as decimal text; handles are weak, so a destroyed
// component reads as absent.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/core/GameObject.h"

namespace aegis {

class BaseComponentSaver {
 public:
  virtual ~BaseComponentSaver() = default;
};

template <class T>
class ComponentSaver : public BaseComponentSaver {
 public:
  std::map<std::string, Ref<T>> components;

  static std::string IdOf(const GameObject* go) { return std::to_string(go->GetInstanceID()); }

  // The first element stored under an id stays while it lives; an entry whose component was
  // destroyed gives way to the new one.
  void Add(T* element) {
    if (!element) return;
    auto [it, added] = components.try_emplace(IdOf(element->gameObject), element);
    if (!added && !it->second.get()) it->second = Ref<T>(element);
  }
  T* GetElement(const std::string& id) const {
    auto it = components.find(id);
    return it == components.end() ? nullptr : it->second.get();
  }
  void Remove(const std::string& id) { components.erase(id); }
};

class ComponentStorage {
 public:
  // One saver per component kind, made on the first Add of that kind; kept for the process.
  inline static std::unordered_map<std::type_index, std::unique_ptr<BaseComponentSaver>> storage;

  template <class T>
  static void Add(T* element) {
    auto& slot = storage[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<ComponentSaver<T>>();
    static_cast<ComponentSaver<T>*>(slot.get())->Add(element);
  }

  template <class T>
  static T* GetElement(const std::string& id) {
    ComponentSaver<T>* s = SaverOf<T>();
    return s ? s->GetElement(id) : nullptr;
  }
  template <class T>
  static T* GetElement(const GameObject* go) {
    return go ? GetElement<T>(ComponentSaver<T>::IdOf(go)) : nullptr;
  }
  // A component (the element itself, too) stands for the scene object that carries it.
  template <class T>
  static T* GetElement(const Component* c) {
    return c ? GetElement<T>(c->gameObject) : nullptr;
  }

  template <class T>
  static void Remove(const std::string& id) {
    if (ComponentSaver<T>* s = SaverOf<T>()) s->Remove(id);
  }
  template <class T>
  static void Remove(const GameObject* go) {
    if (go) Remove<T>(ComponentSaver<T>::IdOf(go));
  }
  template <class T>
  static void Remove(const Component* c) {
    if (c) Remove<T>(c->gameObject);
  }

 private:
  template <class T>
  static ComponentSaver<T>* SaverOf() {
    auto it = storage.find(std::type_index(typeid(T)));
    return it == storage.end() ? nullptr : static_cast<ComponentSaver<T>*>(it->second.get());
  }
};

}  // namespace aegis
