// The tutorial and main level lists (ConfigHandler::Levels): the tutorial is played once, in
// order; the main list loops.
#pragma once

#include <vector>

#include "config/ObjectConfig.h"
#include "game/LevelInfo.h"

namespace aegis {

class LevelsConfig : public ObjectConfig {
 public:
  std::vector<Ref<LevelInfo>> main;
  std::vector<Ref<LevelInfo>> tutorial;

  BOOST_DESCRIBE_CLASS(LevelsConfig, (ObjectConfig), (main, tutorial), (), ())
};

}  // namespace aegis
