// Clamps the moves that its object's IMovementOrder announces into a box.
#pragma once

#include "control/IMovementOrder.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class PositionBound : public Behaviour {
 public:
  Vector3 _center;
  Vector3 _size;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(PositionBound, (Behaviour), (_center, _size), (), ())

 private:
  void OnEndMove(Vector3 p);
  Ref<Rigidbody> _rb;
  IMovementOrder* _order = nullptr;
  Ref<Component> _orderLife;  // the same component, as a handle that empties when it dies
  Event<Vector3>::Token _token = 0;
};

}  // namespace aegis
