/*
 * Keeps a value within its limits, shows it by rewriting the anchors of fill and handle, and turns
 * pointer positions into values. Presses and drags run through SetFromPointer and
 * SetNormalizedValue to SetValue, which adds the change event to the constraining and placing done
 * by SetValueWithoutNotify.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Slider);

namespace {
bool Horizontal(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

float Slider::Constrain(float v) const {
  // The limits may be given in reverse, but clamping needs them in order.
  const float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  // Equal limits leave no span to divide by.
  if (Mathf::Approximately(minValue, maxValue)) return 0.f;
  return Mathf::InverseLerp(minValue, maxValue, Constrain(value));
}

void Slider::SetValueWithoutNotify(float v) {
  value = Constrain(v);
  PlaceVisuals();
}

void Slider::SetValue(float v) {
  const float before = value;
  SetValueWithoutNotify(v);
  // Compares constrained values, so dragging on past an end raises nothing more.
  if (value != before) onValueChanged.Invoke(value);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(Mathf::Lerp(minValue, maxValue, Mathf::Clamp01(t)));
}

void Slider::PlaceVisuals() {
  const int axis = Horizontal(direction) ? 0 : 1;
  const bool rev = Reversed(direction);
  const float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    Vector2 lo = Vector2::zero, hi = Vector2::one;
    // At t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (rev)
      lo[axis] = 1.f - t;
    else
      hi[axis] = t;
    f->anchorMin = lo;
    f->anchorMax = hi;
  }
  if (RectTransform* h = handleRect.get()) {
    Vector2 lo = Vector2::zero, hi = Vector2::one;
    // Equal anchors along the axis leave the handle's length there to its own sizeDelta.
    lo[axis] = hi[axis] = rev ? 1.f - t : t;
    h->anchorMin = lo;
    h->anchorMax = hi;
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  // The track: the parent of the fill (or of the handle), else the slider itself.
  const RectTransform* track = nullptr;
  for (const RectTransform* r : {fillRect.get(), handleRect.get()}) {
    // The fill's parent is preferred; the handle's is tried only if that gave no rectangle.
    if (track || !r || !r->transform->parent()) continue;
    track = r->transform->parent()->gameObject->GetComponent<RectTransform>();
  }
  if (!track) track = GetComponent<RectTransform>();
  Vector2 local;
  if (!track || !track->ScreenPointToLocalPoint(e.position, local)) return;
  const int axis = Horizontal(direction) ? 0 : 1;
  const Rect r = track->rect();
  // Local coordinates count from the pivot: on a centred track 200 wide, from -100 to 100, a press
  // at 50 gives 0.75, or 0.25 when reversed.
  float t = Mathf::InverseLerp(r.min()[axis], r.max()[axis], local[axis]);
  if (Reversed(direction)) t = 1.f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  PlaceVisuals();
}

// The value may also be written directly; fill and handle follow it.
void Slider::_OnUiLayout() {
  Selectable::_OnUiLayout();
  PlaceVisuals();
}

}  // namespace aegis
