// Marks the player's scene object (the shield); the camera target and the generators read its
// transform through GameLogic::Player.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class Player : public Behaviour {
 public:
  BOOST_DESCRIBE_CLASS(Player, (Behaviour), (), (), ())
};

}  // namespace aegis
