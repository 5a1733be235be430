// Emoji clouds (ConfigHandler::Emojy): how many recent pictures to avoid, and one picture list per
// emoji kind.
#pragma once

#include <vector>

#include "config/ObjectConfig.h"
#include "platform/render/Texture2D.h"  // Sprite.h needs it complete
#include "platform/ui/Sprite.h"

namespace aegis {

class EmojyConfig : public ObjectConfig {
 public:
  int stackSize = 3;
  std::vector<Ref<Sprite>> popup;
  std::vector<Ref<Sprite>> stepThree;
  std::vector<Ref<Sprite>> stepFour;
  std::vector<Ref<Sprite>> returnPillow;

  BOOST_DESCRIBE_CLASS(EmojyConfig, (ObjectConfig),
                       (stackSize, popup, stepThree, stepFour, returnPillow), (), ())
};

}  // namespace aegis
