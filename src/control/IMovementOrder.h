// A mover that announces each move it computed, with the position it moved to.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Vector3.h"

namespace aegis {

class IMovementOrder {
 public:
  virtual ~IMovementOrder() = default;
  virtual Event<Vector3>& EndMove() = 0;
};

}  // namespace aegis
