// Surface properties of colliders: friction and bounciness, shared as a data asset.
#pragma once

#include "platform/assets/DataAsset.h"

namespace aegis {

// How two surfaces' values are combined; of two different modes the later in this list wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };
BOOST_DESCRIBE_ENUM(PhysicMaterialCombine, Average, Minimum, Multiply, Maximum)

class PhysicMaterial final : public DataAsset {
 public:
  // Bullet has one friction coefficient per contact; dynamicFriction is the one used.
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.f;  // 0..1
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  BOOST_DESCRIBE_CLASS(PhysicMaterial, (DataAsset),
                       (dynamicFriction, staticFriction, bounciness, frictionCombine,
                        bounceCombine),
                       (), ())
};

}  // namespace aegis
