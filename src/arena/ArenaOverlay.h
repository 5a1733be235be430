// The Arena's developer overlay (shown with --dev): the pickup queue, the current and extra
// weapon with their ammunition, the wave, the kills and the fighter's hit points.
#pragma once

#include "platform/ui/Text.h"

namespace aegis {

class ArenaOverlay : public Behaviour {
 public:
  Ref<Text> label;
  void Awake() override;
  void Update() override;
  // The overlay's text for the current state.
  static std::string Describe();
  BOOST_DESCRIBE_CLASS(ArenaOverlay, (Behaviour), (label), (), ())
};

}  // namespace aegis
