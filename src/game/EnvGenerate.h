// Builds the level's environment: a copy of its start piece at the template's own placement.
#pragma once

#include "game/Generator.h"
#include "game/IGenerator.h"

namespace aegis {

class EnvGenerate : public Generator, public IGenerator {
 public:
  void Awake() override;

  void Generate() override;
  void ClearLevel() override;
  void UpdateInfinity() override {}

  GameObject* Environment() const { return _environment.get(); }

  BOOST_DESCRIBE_CLASS(EnvGenerate, (Generator), (), (), ())

 private:
  Ref<GameObject> _environment;
};

}  // namespace aegis
