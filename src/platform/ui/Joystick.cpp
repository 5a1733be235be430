/*
 * Turns a press and its drag into a direction and moves the handle to match. OnPointerDown opens
 * the press and runs OnDrag at once, OnDrag recomputes the direction from the pointer's position,
 * and releasing or disabling sets it back to zero.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/GameObject.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Joystick);

void Joystick::Start() {
  if (joystickType == JoystickType::Floating)
    if (RectTransform* bg = background.get()) bg->gameObject->SetActive(false);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  _pressed = true;
  RectTransform* bg = background.get();
  if (joystickType == JoystickType::Floating && bg) {
    // Centre the background on the press, in its parent's space.
    const Transform* parent = bg->transform->parent();
    const auto* parentRt = parent ? parent->gameObject->GetComponent<RectTransform>() : nullptr;
    Vector2 p;
    if (parentRt && parentRt->ScreenPointToLocalPoint(e.position, p)) {
      const Vector3 lp = bg->transform->localPosition();
      bg->transform->SetLocalPosition({p.x, p.y, lp.z});
    }
    bg->gameObject->SetActive(true);
  }
  // The press counts as a first drag, so pressing off centre gives a direction before the pointer
  // moves.
  OnDrag(e);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (!_pressed) return;
  const RectTransform* bg = background.get();
  Vector2 local;
  if (!bg || !bg->ScreenPointToLocalPoint(e.position, local)) return;
  const Rect r = bg->rect();
  const Vector2 radius = r.size() * 0.5f;
  if (radius.x <= 0.f || radius.y <= 0.f) return;
  // From the rectangle's centre, whatever the pivot.
  const Vector2 d = local - r.center();
  Vector2 in{d.x / radius.x, d.y / radius.y};
  if (axisOptions == AxisOptions::Horizontal) in.y = 0.f;
  if (axisOptions == AxisOptions::Vertical) in.x = 0.f;
  const float m = in.magnitude();
  // Limits the length to 1 but keeps the angle: (1.2, 1.6) has length 2 and becomes (0.6, 0.8).
  if (m > 1.f) in /= m;
  // Longer directions are not rescaled: with a dead zone of 0.2, the reading jumps from 0 straight
  // to 0.2.
  if (m < deadZone) in = Vector2::zero;
  _input = in;
  if (RectTransform* h = handle.get())
    h->anchoredPosition = Vector2::Scale(in, radius) * handleRange;
}

void Joystick::Release() {
  _pressed = false;
  _input = Vector2::zero;
  if (RectTransform* h = handle.get()) h->anchoredPosition = Vector2::zero;
  if (joystickType == JoystickType::Floating)
    if (RectTransform* bg = background.get()) bg->gameObject->SetActive(false);
}

void Joystick::OnPointerUp(const PointerEventData&) { Release(); }
void Joystick::OnDisable() {
  _pressed = false;
  _input = Vector2::zero;
}

}  // namespace aegis
