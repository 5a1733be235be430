/*
 * Walks from an object up its parents through the active groups: one that is not interactable
 * refuses, and a null object is allowed.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace aegis {

AEGIS_REGISTER_CLASS(CanvasGroup);

bool UiGroupsAllowInteraction(const GameObject* go) {
  for (const Transform* t = go ? go->transform : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject->components()) {
      const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      // Tested before ignoreParentGroups, so a group that ignores its parents still applies its
      // own setting.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace aegis
