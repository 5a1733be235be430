// An on-screen joystick: pressing inside its area and dragging moves the handle within the
// background; Direction() is the handle's offset as a fraction of the background's radius, in
// [-1, 1] on each axis and at most 1 long. A floating joystick shows its background where the
// press starts and hides it on release.
#pragma once

#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace aegis {

class Joystick : public UIBehaviour,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
 public:
  float handleRange = 1.f;  // handle travel, in background radii
  float deadZone = 0.f;     // directions shorter than this read as zero
  AxisOptions axisOptions = AxisOptions::Both;
  JoystickType joystickType = JoystickType::Fixed;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  Vector2 Direction() const { return _input; }
  float Horizontal() const { return _input.x; }
  float Vertical() const { return _input.y; }
  bool isPressed() const { return _pressed; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void Start() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(Joystick, (UIBehaviour),
                       (handleRange, deadZone, axisOptions, joystickType, background, handle), (),
                       ())

 private:
  void Release();
  Vector2 _input;
  bool _pressed = false;
};

}  // namespace aegis
