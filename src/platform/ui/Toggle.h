// An on/off switch: a click flips isOn, which shows or hides its checkmark graphic and raises
// onValueChanged with the new state, once per change.
#pragma once

#include "platform/core/BoundEvent.h"
#include "platform/ui/Selectable.h"

namespace aegis {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn = true;
  Ref<Graphic> graphic;  // the checkmark
  BoundEvent1<bool> onValueChanged;

  // Raises onValueChanged when the state changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  void OnPointerClick(const PointerEventData& e) override;
  void OnEnable() override;
  void _OnUiLayout() override;

  BOOST_DESCRIBE_CLASS(Toggle, (Selectable), (isOn, graphic, onValueChanged, SetIsOn), (), ())

 private:
  void ShowCheckmark();
};

}  // namespace aegis
