// Base of the UI components: they tell the UI when they come and go, so the per-object lookups
// the layout pass caches stay right, and may adjust their subtree before it is laid out.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace aegis {

class UIBehaviour : public Behaviour {
 public:
  void _OnLiveChanged(bool live) override;

  // Called by the layout pass when it reaches this component's object, before the object's
  // children are laid out (sliders place their fill, toggles show their checkmark). Runs in
  // the input phase and again before drawing; it must not depend on being called once a frame.
  virtual void _OnUiLayout() {}
  // Set by classes that override _OnUiLayout.
  bool _wantsUiLayout = false;
  // What the canvas groups above allow, as the layout pass found it right before the call.
  bool _groupsAllowInteraction = true;

  // Rises whenever any UI component becomes live or stops being live.
  static std::uint32_t _Version();
  static void _Touch();
};

BOOST_DESCRIBE_STRUCT(UIBehaviour, (Behaviour), ())

}  // namespace aegis
