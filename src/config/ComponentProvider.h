// A component that lists the components of one kind found on its object and below it. The
// list is stored with the scene; Reset (the editor's hook when it is added) fills it.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

namespace aegis {

template <class T>
class ComponentProvider : public Behaviour {
 public:
  virtual const std::vector<Ref<T>>& Components() const = 0;

  // Every T on this object and all its descendants (inactive ones too), depth first.
  virtual void Reset() {
    std::vector<Ref<T>> found;
    for (T* c : gameObject->template GetComponentsInChildren<T>(true)) found.emplace_back(c);
    SetComponents(std::move(found));
  }

 protected:
  virtual void SetComponents(std::vector<Ref<T>> value) = 0;
};

}  // namespace aegis
