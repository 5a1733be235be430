// A control that raises onClick when pressed and released over it while usable.
#pragma once

#include "platform/core/BoundEvent.h"
#include "platform/ui/Selectable.h"

namespace aegis {

class Button : public Selectable, public IPointerClickHandler {
 public:
  BoundEvent onClick;

  void OnPointerClick(const PointerEventData& e) override;
  // As a click, when the button is active and usable.
  void Press();

  BOOST_DESCRIBE_CLASS(Button, (Selectable), (onClick, Press), (), ())
};

}  // namespace aegis
