// World-wide physics settings as data (e.g. assets/Configs/PhysicsSettings.json), applied with
// Physics::Apply at start-up.
#pragma once

#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/Math.h"

namespace aegis {

struct LayerPair {
  int layer1 = 0;  // 0–31
  int layer2 = 0;
};
BOOST_DESCRIBE_STRUCT(LayerPair, (), (layer1, layer2))

class PhysicsSettings final : public DataAsset {
 public:
  Vector3 gravity{0.f, -9.81f, 0.f};  // m/s²
  bool queriesHitTriggers = true;
  int solverIterations = 10;
  // The collision matrix: every pair collides except these.
  std::vector<LayerPair> ignoredLayerPairs;

  // Beyond this many passes a step costs far more than it gains (and a huge count hangs).
  static constexpr int kMaxSolverIterations = 100;
  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(PhysicsSettings, (DataAsset),
                       (gravity, queriesHitTriggers, solverIterations, ignoredLayerPairs), (), ())
};

}  // namespace aegis
