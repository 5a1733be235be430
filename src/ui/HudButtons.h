// The HUD's buttons are usable only while the level plays: not under a popup, not paused, and
// not between the verdict and its popup.
#pragma once

#include <vector>

#include "platform/ui/Selectable.h"

namespace aegis {

class HudButtons : public Behaviour {
 public:
  std::vector<Ref<Selectable>> _buttons;

  // Whether the HUD may be used now.
  static bool Usable();

  void LateUpdate() override;

  BOOST_DESCRIBE_CLASS(HudButtons, (Behaviour), (_buttons), (), ())
};

}  // namespace aegis
