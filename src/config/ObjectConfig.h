// Base of every game-wide configuration asset, and the cache that loads each configuration
// class once from "Configs/" + its short class name.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/assets/Resources.h"

namespace aegis {

// Raised when a configuration cannot be loaded; the message names the class.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ObjectConfig : public DataAsset {
 public:
  ~ObjectConfig() override = 0;

  // The cached or freshly loaded configuration for a class. Throws ConfigError ("Имя конфига "
  // + full class name + " занято не конфигом") when nothing usable is found; nothing is cached
  // then, so the next call tries again. An asset of another configuration class is returned and
  // cached under `type` all the same.
  static ObjectConfig* GetConfig(const ClassInfo* type);

  // GetConfig of T, as a T: null when the asset found is a configuration of another class.
  // After the first load this is one check of a slot that belongs to T alone.
  template <class T>
  static T* GetConfig() {
    static_assert(std::is_base_of_v<ObjectConfig, T>);
    Slot<T>& s = _slot<T>;
    if (s.generation == Resources::Generation()) return s.typed;
    ObjectConfig* c = GetConfig(ClassOf<T>());  // throws before the slot is touched
    s.typed = dynamic_cast<T*>(c);
    s.generation = Resources::Generation();
    return s.typed;
  }

 private:
  // Valid while `generation` matches the resource system's (its assets are the ones pointed at).
  template <class T>
  struct Slot {
    T* typed = nullptr;
    std::uint32_t generation = 0;
  };
  template <class T>
  inline static Slot<T> _slot;
};

BOOST_DESCRIBE_STRUCT(ObjectConfig, (DataAsset), ())

}  // namespace aegis
