// Lays the current level out along +z: the start piece at the origin, then the middle pieces
// (in list order or drawn at random) end to end, then the finish piece.
#pragma once

#include <vector>

#include "game/Generator.h"
#include "game/IGenerator.h"

namespace aegis {

class LevelGenerator : public Generator, public IGenerator {
 public:
  void Awake() override;

  void Generate() override;
  void ClearLevel() override;
  void UpdateInfinity() override;

  // Pieces built, oldest first.
  const std::vector<Ref<GameElement>>& ObjectsInGame() const { return _objectsInGame; }

  Ref<Transform> _root;          // parent of the created pieces
  float _createDistance = 50.f;  // with _step, bounds the random pieces built at once
  float _destroyDistance = 50.f;
  float _step = 10.f;  // nominal piece depth for that bound

  BOOST_DESCRIBE_CLASS(LevelGenerator, (Generator),
                       (_root, _createDistance, _destroyDistance, _step), (), ())

 private:
  GameElement* Create(const GameElement* piece, float z);

  std::vector<Ref<GameElement>> _objectsInGame;
};

}  // namespace aegis
