// Press feedback for a button on the same object: a short scale punch on real time when pressed
// while usable, and the click sound for buttons whose action plays none of its own.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/PointerEvents.h"

namespace aegis {

class ButtonPunch : public Behaviour, public IPointerDownHandler {
 public:
  float _strength = 0.12f;  // share of the size the punch adds at its peak
  float _duration = 0.25f;  // seconds of real time
  bool _clickSound = false;

  void OnPointerDown(const PointerEventData& e) override;
  void Awake() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(ButtonPunch, (Behaviour), (_strength, _duration, _clickSound), (), ())

 private:
  Vector3 _rest = Vector3::one;
};

}  // namespace aegis
