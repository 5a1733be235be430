/*
 * Turns pointer flags and interactability into a state and fades the target graphic's tint to that
 * state's colour. Pointer handlers set a flag and call ApplyState, which records the fade's ends
 * and start time; _OnUiLayout then advances it. The layout call also catches changes that come
 * without a pointer event, such as interactable being cleared.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Selectable);

bool Selectable::IsInteractable() const {
  return interactable && UiGroupsAllowInteraction(gameObject);
}

Selectable::State Selectable::CurrentState(int groupsAllow) const {
  const bool groups = groupsAllow < 0 ? UiGroupsAllowInteraction(gameObject) : groupsAllow != 0;
  if (!interactable || !groups) return State::Disabled;
  // Pressed comes before highlighted, so a control held down looks pressed even after the pointer
  // leaves it.
  if (_down) return State::Pressed;
  if (_inside) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyState(bool instant) {
  _shown = CurrentState();
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color target = Color::white;
  if (transition == SelectableTransition::ColorTint) {
    switch (_shown) {
      case State::Normal:
        target = colors.normalColor;
        break;
      case State::Highlighted:
        target = colors.highlightedColor;
        break;
      case State::Pressed:
        target = colors.pressedColor;
        break;
      case State::Disabled:
        target = colors.disabledColor;
        break;
    }
    target *= colors.colorMultiplier;
  }
  // Starting from the tint now shown lets a new fade take over a half-finished one without a jump.
  _from = g->_tint;
  _to = target;
  _fadeStart = Time::unscaledTime;
  _fadeDuration = instant ? 0.f : colors.fadeDuration;
  if (_fadeDuration <= 0.f) g->_tint = target;
}

void Selectable::_OnUiLayout() {
  if (CurrentState(_groupsAllowInteraction) != _shown) ApplyState(false);
  Graphic* g = targetGraphic.get();
  if (!g || _fadeDuration <= 0.f) return;
  const float t = (Time::unscaledTime - _fadeStart) / _fadeDuration;
  g->_tint = Color::Lerp(_from, _to, t);
  // A zero duration marks the fade as done, and later calls return early.
  if (t >= 1.f) _fadeDuration = 0.f;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
  // Cleared so that enabling again does not start out pressed or highlighted.
  _inside = _down = false;
  if (Graphic* g = targetGraphic.get()) g->_tint = Color::white;
  _fadeDuration = 0.f;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  _down = true;
  ApplyState(false);
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // Release skips the interactable check, or a control disabled while held would stay down.
  if (e.button != PointerButton::Left) return;
  _down = false;
  ApplyState(false);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  _inside = true;
  ApplyState(false);
}

void Selectable::OnPointerExit(const PointerEventData&) {
  _inside = false;
  ApplyState(false);
}

}  // namespace aegis
