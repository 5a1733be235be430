// The ears of the scene. Sounds are not positioned, so the listener only carries the master
// volume, which scales every source.
#pragma once

#include "platform/core/Component.h"

namespace aegis {

class AudioListener : public Behaviour {
 public:
  // 0–1, for the whole game; applied to playing sounds within a frame.
  inline static float volume = 1.f;

  BOOST_DESCRIBE_CLASS(AudioListener, (Behaviour), (), (), ())
};

}  // namespace aegis
