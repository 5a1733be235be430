/*
 * Steps an object towards a target once a frame, in local or world coordinates. StartMoveToPoint
 * and ReturnBack set the target and speed and clear isFinished; Update moves until it sets that
 * flag again.
 */
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

// Moves towards a point until within 0.86 units of it.
class MoveToPoint : public Behaviour {
 public:
  // Local position taken in Start; ReturnBack heads for it.
  Vector3 initPosition;
  Vector3 movePoint;
  float speed = 5.f;
  bool isFinished = true;
  bool isNeedUseLocalCoords = true;

  void StartMoveToPoint(const Vector3& point, float moveSpeed, bool useLocalCoords);
  void ReturnBack(float moveSpeed);

  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(MoveToPoint, (Behaviour),
                       (initPosition, movePoint, speed, isFinished, isNeedUseLocalCoords), (), ())
};

}  // namespace aegis
