/*
 * Looks up states and parameters by name with a linear scan in list order, so the first of two
 * equal names wins.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/Reflection.h"

namespace aegis {

AEGIS_REGISTER_CLASS(AnimatorController);

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  const int i = FindState(defaultState);
  // A default name that matches no state falls back to state 0.
  return i >= 0 ? i : 0;
}

}  // namespace aegis
