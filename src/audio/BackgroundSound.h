// The background music of the game scene: started by the SoundSystem when it builds its
// catalogue (so only if this exists by then), muted while "MusicState" is 0.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace aegis {

class BackgroundSound : public Behaviour {
 public:
  Ref<AudioSource> src;
  // The last created one; not cleared when it is destroyed (the handle then reads empty).
  inline static Ref<BackgroundSound> Instance;

  void UpdateMusic();
  // A random clip of "BackgroundMusic" at its volume; looping is the source's own setting.
  void SetBackground();

  void Awake() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(BackgroundSound, (Behaviour), (src), (), ())
};

}  // namespace aegis
