// Named looping tracks, each on its own audio source; stopped sources wait on a stack for reuse.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace aegis {

class BGMusic : public Behaviour {
 public:
  inline static Ref<BGMusic> Instance;  // the last created one

  std::map<std::string, Ref<AudioSource>> inGame;  // track name → the source playing it
  std::vector<Ref<AudioSource>> sources;           // idle sources, top at the back

  // Nothing when the track already plays or the name has no container.
  void Play(const std::string& key);
  void Stop(const std::string& key);
  void ClearSounds();

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(BGMusic, (Behaviour), (), (), ())
};

}  // namespace aegis
