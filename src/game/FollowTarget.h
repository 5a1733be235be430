// The level's follow rig, as far as the game controller needs it: the transform it follows.
// Its gliding, offsets and pose restore belong to the camera subsystem and arrive with it.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class FollowTarget : public Behaviour {
 public:
  Ref<Transform> target;  // set by GameLogic to the player while a level is prepared

  BOOST_DESCRIBE_CLASS(FollowTarget, (Behaviour), (target), (), ())
};

}  // namespace aegis
