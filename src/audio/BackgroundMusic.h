// Older music holder: keeps its object across scene loads and mutes the source beside it when
// "music_enabled" holds 0. What the source plays is set on it in data.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class BackgroundMusic : public Behaviour {
 public:
  void Awake() override;

  BOOST_DESCRIBE_CLASS(BackgroundMusic, (Behaviour), (), (), ())
};

}  // namespace aegis
