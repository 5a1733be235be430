/*
 * Keeps isOn, the checkmark and the event in step: a click goes through SetIsOn, which ignores an
 * unchanged value and stores a new one before invoking the event, so listeners already see the new
 * state.
 */
#include "platform/ui/Toggle.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Toggle);

void Toggle::ShowCheckmark() {
  if (Graphic* g = graphic.get()) g->_visibility = isOn ? 1.f : 0.f;
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn = value;
  ShowCheckmark();
}

void Toggle::SetIsOn(bool value) {
  if (isOn == value) return;
  SetIsOnWithoutNotify(value);
  onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckmark();
}

// isOn may also be written directly; the checkmark follows it.
void Toggle::_OnUiLayout() {
  Selectable::_OnUiLayout();
  ShowCheckmark();
}

}  // namespace aegis
