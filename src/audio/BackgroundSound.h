// The background music: started by the SoundSystem when it builds its catalogue (so only if this
// exists by then), switched between named tracks by PlayTrack, muted while "MusicState" is 0.
#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace aegis {

class BackgroundSound : public Behaviour {
 public:
  Ref<AudioSource> src;
  float switchSeconds = 0.6f;  // real time the playing track fades out before another starts
  // The last created one; not cleared when it is destroyed (the handle then reads empty).
  inline static Ref<BackgroundSound> Instance;
  // Each track started, by sound name (the app prints them).
  inline static Event<const std::string&> TrackStarted;

  void UpdateMusic();
  // The track "BackgroundMusic".
  void SetBackground();
  // A random clip of `key` at its volume; looping is the source's own setting. Nothing when
  // that track already plays (or is fading in next) or the name has no container. A playing
  // track fades out first.
  void PlayTrack(const std::string& key);
  // The track playing or about to play; empty before the first.
  const std::string& Track() const { return _track; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(BackgroundSound, (Behaviour), (src, switchSeconds), (), ())

 private:
  void StartTrack(const std::string& key);
  Routine FadeThenStart(std::string key);

  std::string _track;
  bool _switching = false;  // the playing track fades out before _track starts
};

}  // namespace aegis
