/*
 * Raises onClick for a left click or a direct Press, while active and interactable.
 */
#include "platform/ui/Button.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Button);

void Button::Press() {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button == PointerButton::Left) Press();
}

}  // namespace aegis
