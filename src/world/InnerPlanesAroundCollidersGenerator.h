// Surrounds every floor piece under it (its direct children) with eight thin wall boxes, two
// per side, sized from the piece's mesh bounds; invisible unless asked for.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

namespace aegis {

class InnerPlanesAroundCollidersGenerator : public Behaviour {
 public:
  float genHeight = 5.f;
  float genScaleCoef = 0.3f;  // kept for the data; not used
  bool isNeedShowGeneratedMesh = false;
  unsigned floorLayerMask = 0xFFFFFFFFu;               // kept for the data; not used
  std::vector<Ref<GameObject>> colliderObjectsInside;  // every wall holder, in creation order

  // Builds the walls of one piece; false (and a warning) when the piece has no usable mesh.
  bool GenerateFor(Transform* piece);
  void AnalyseIntersectCollisions() {}

  void Start() override;

  BOOST_DESCRIBE_CLASS(InnerPlanesAroundCollidersGenerator, (Behaviour),
                       (genHeight, genScaleCoef, isNeedShowGeneratedMesh, floorLayerMask), (), ())
};

}  // namespace aegis
