// A short-lived effect player made from the SoundSystem's template for every play; it destroys
// itself 0.1 s of real time after its clip ends (looping ones when stopped).
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace aegis {

class SoundFx : public Behaviour {
 public:
  Ref<AudioSource> audioSource;

  void Play(AudioClip* clip, float volume);
  // Leaves volume and looping as they are.
  void Play(AudioClip* clip);
  void PlayLoop(AudioClip* clip, float volume);
  void StopLoop();
  // Mutes the source exactly when "SoundState" is 0 (absent counts as 1).
  void UpdateSound();

  void Awake() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(SoundFx, (Behaviour), (audioSource), (), ())

 private:
  void DestroyAfter(float seconds);
  Routine DestroyAfterRoutine(float seconds);
};

}  // namespace aegis
