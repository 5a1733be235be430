// One named entry of the sound catalogue: a volume and the clips one of which plays.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace aegis {

struct SoundContainer {
  std::string Key;     // the sound name
  float Volume = 1.f;  // 0..1
  std::vector<Ref<AudioClip>> clips;
};
BOOST_DESCRIBE_STRUCT(SoundContainer, (), (Key, Volume, clips))

}  // namespace aegis
