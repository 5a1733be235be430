// The fading renderers of a level, listed once in the scene.
#pragma once

#include "config/ComponentProvider.h"
#include "world/FadeableRenderer.h"

namespace aegis {

class LevelFadeableProvider : public ComponentProvider<FadeableRenderer> {
 public:
  std::vector<Ref<FadeableRenderer>> _components;

  const std::vector<Ref<FadeableRenderer>>& Components() const override { return _components; }

  BOOST_DESCRIBE_CLASS(LevelFadeableProvider, (Behaviour), (_components), (), ())

 protected:
  void SetComponents(std::vector<Ref<FadeableRenderer>> value) override {
    _components = std::move(value);
  }
};

}  // namespace aegis
