// Controls a whole subtree: its opacity multiplies every graphic below, `interactable` false
// turns the controls below off, and `blocksRaycasts` false lets the pointer pass through them
// to whatever lies underneath. Nested groups combine unless one ignores its parents.
#pragma once

#include "platform/ui/UIBehaviour.h"

namespace aegis {

class CanvasGroup : public UIBehaviour {
 public:
  float alpha = 1.f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  BOOST_DESCRIBE_CLASS(CanvasGroup, (UIBehaviour),
                       (alpha, interactable, blocksRaycasts, ignoreParentGroups), (), ())
};

// Whether the groups over `go` (itself included) let its controls be used.
bool UiGroupsAllowInteraction(const GameObject* go);

}  // namespace aegis
