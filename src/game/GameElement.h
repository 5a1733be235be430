// One piece of a level: a template the generators copy end to end along +z.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"

namespace aegis {

class GameElement : public Behaviour {
 public:
  // The piece's reference point (the finish point when this is the finish piece).
  Transform* Point() const { return _point.get(); }
  // Only z is used: the piece's depth along the level (world units).
  const Vector3& Size() const { return _size; }

  Ref<Transform> _point;
  Vector3 _size{10.f, 20.f, 10.f};
  Color _gizmosColor{0.f, 1.f, 0.f, 0.25f};  // editor drawing only

  BOOST_DESCRIBE_CLASS(GameElement, (Behaviour), (_point, _size, _gizmosColor), (), ())
};

}  // namespace aegis
