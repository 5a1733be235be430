// The tutorial and main level lists (ConfigHandler::Levels). Its fields arrive with the level
// catalogue.
#pragma once

#include "config/ObjectConfig.h"

namespace aegis {

class LevelsConfig : public ObjectConfig {
 public:
  BOOST_DESCRIBE_CLASS(LevelsConfig, (ObjectConfig), (), (), ())
};

}  // namespace aegis
