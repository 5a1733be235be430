// The named sound containers (ConfigHandler::Sounds). Its fields arrive with the sound system.
#pragma once

#include "config/ObjectConfig.h"

namespace aegis {

class SoundConfig : public ObjectConfig {
 public:
  BOOST_DESCRIBE_CLASS(SoundConfig, (ObjectConfig), (), (), ())
};

}  // namespace aegis
