// Builds and clears the pieces of the current level; the game controller drives every
// registered generator (GameLogic::IGenerators).
#pragma once

#include "platform/core/Object.h"

namespace aegis {

class IGenerator {
 public:
  virtual ~IGenerator() = default;
  virtual void Generate() = 0;
  virtual void ClearLevel() = 0;
  // Streaming step; nothing in the game calls it.
  virtual void UpdateInfinity() = 0;
};

// An entry of GameLogic::IGenerators: weak, so a generator whose scene is gone reads as absent
// instead of dangling.
class GeneratorRef {
 public:
  template <class T>
  explicit GeneratorRef(T* generator) : _owner(generator), _generator(generator) {}
  IGenerator* get() const { return _owner ? _generator : nullptr; }

 private:
  Ref<Object> _owner;
  IGenerator* _generator;
};

}  // namespace aegis
