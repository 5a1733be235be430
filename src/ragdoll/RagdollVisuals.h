// Designer data about ragdoll visuals; no code reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"

namespace aegis {

enum class RagdollVisualType : std::int32_t { Visual1 = 0, Visual2 = 1 };
// Must list the same names as the enum, since reflection knows no others.
BOOST_DESCRIBE_ENUM(RagdollVisualType, Visual1, Visual2)

struct RagdollVisualContainer {
  RagdollVisualType VisualType = RagdollVisualType::Visual1;
  Ref<GameObject> VisualObject;
};
BOOST_DESCRIBE_STRUCT(RagdollVisualContainer, (), (VisualType, VisualObject))

struct RagdollVisual {
  bool needSetVisual = true;
  // Starts with one container for each visual type, both with an empty object reference to be
  // filled in as data.
  std::vector<RagdollVisualContainer> visualContainers{{RagdollVisualType::Visual1, {}},
                                                       {RagdollVisualType::Visual2, {}}};
};
BOOST_DESCRIBE_STRUCT(RagdollVisual, (), (needSetVisual, visualContainers))

class RagdollVisuals : public Behaviour {
 public:
  // Describes no members of its own, so reflection finds nothing here beyond the Behaviour base.
  BOOST_DESCRIBE_CLASS(RagdollVisuals, (Behaviour), (), (), ())
};

}  // namespace aegis
