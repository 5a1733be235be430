// Raises OnDown when a pointer presses on this element (the popup backdrops carry one).
#pragma once

#include "platform/core/BoundEvent.h"
#include "platform/ui/PointerEvents.h"

namespace aegis {

class PointerDown : public Behaviour, public IPointerDownHandler {
 public:
  BoundEvent OnDown;

  void OnPointerDown(const PointerEventData&) override { OnDown.Invoke(); }

  BOOST_DESCRIBE_CLASS(PointerDown, (Behaviour), (OnDown), (), ())
};

}  // namespace aegis
