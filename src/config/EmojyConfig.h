// Emoji clouds (ConfigHandler::Emojy): how many recent pictures to avoid, and one picture list per
// emoji kind.
#pragma once

#include <vector>

#include "config/ObjectConfig.h"

namespace aegis {

class EmojyConfig : public ObjectConfig {
 public:
  int stackSize = 3;
  // Pictures; Object until the UI layer has its sprite asset.
  std::vector<Ref<Object>> popup;
  std::vector<Ref<Object>> stepThree;
  std::vector<Ref<Object>> stepFour;
  std::vector<Ref<Object>> returnPillow;

  BOOST_DESCRIBE_CLASS(EmojyConfig, (ObjectConfig),
                       (stackSize, popup, stepThree, stepFour, returnPillow), (), ())
};

}  // namespace aegis
