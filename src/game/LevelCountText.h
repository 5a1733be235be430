// "LEVEL n" on the text label beside it, n = the level advances ("l") + 1. Shown each time it
// is enabled, and again at each level preparation while enabled, so a label that stays on
// screen across levels does not go stale.
#pragma once

#include "platform/ui/Text.h"

namespace aegis {

class LevelCountText : public Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(LevelCountText, (Behaviour), (), (), ())

 private:
  void Show();

  Ref<Text> _label;
};

}  // namespace aegis
