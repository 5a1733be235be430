// Named sound containers. Several containers, here or in other SoundConfig assets, may share a
// Key: they are variants of one sound name.
#pragma once

#include <vector>

#include "audio/SoundContainer.h"
#include "config/ObjectConfig.h"

namespace aegis {

class SoundConfig : public ObjectConfig {
 public:
  std::vector<SoundContainer> SoundsList;

  BOOST_DESCRIBE_CLASS(SoundConfig, (ObjectConfig), (SoundsList), (), ())
};

}  // namespace aegis
