// Relative drag by screen travel (scaled by the screen width). It moves only as the argument
// of raising EndMove: without a listener it stays put, as designed (PositionBound listens).
#pragma once

#include "control/IMovementOrder.h"
#include "control/MovementBase.h"
#include "platform/core/Vector2.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class DragMovement : public MovementBase, public IMovementOrder {
 public:
  float _xSpeedMultiply = 1.f;
  float _ySpeedMultiply = 1.f;

  Event<Vector3>& EndMove() override { return _endMove; }
  bool GetIsMoving() override { return _isMove; }

  void Awake() override { _rb = GetComponent<Rigidbody>(); }
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(DragMovement, (MovementBase), (_xSpeedMultiply, _ySpeedMultiply), (), ())

 private:
  Vector3 Move();
  Event<Vector3> _endMove;
  bool _isMove = false;
  Ref<Rigidbody> _rb;
  Vector2 _previewFrameScreenInputPosition;
};

}  // namespace aegis
