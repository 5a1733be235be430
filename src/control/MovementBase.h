// Anything the player's animation can ask whether it is moving.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class MovementBase : public Behaviour {
 public:
  virtual bool GetIsMoving() = 0;

  BOOST_DESCRIBE_CLASS(MovementBase, (Behaviour), (), (), ())
};

}  // namespace aegis
