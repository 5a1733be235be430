// A capsule along one local axis: `height` is the full length including both caps (never less
// than the diameter).
#pragma once

#include "platform/physics/Collider.h"

namespace aegis {

class CapsuleCollider final : public Collider {
 public:
  Vector3 center() const { return _center; }  // local
  void SetCenter(const Vector3& v);
  float radius() const { return _radius; }
  void SetRadius(float r);
  float height() const { return _height; }
  void SetHeight(float h);
  int direction() const { return _direction; }  // 0 = x, 1 = y, 2 = z
  void SetDirection(int axis);

  bool _BuildShape(phys::ShapeBuild& out, const Vector3& scale) const override;

 private:
  Vector3 _center;
  float _radius = 0.5f;
  float _height = 2.f;
  int _direction = 1;

 public:
  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(CapsuleCollider, (Collider), (), (), (_center, _radius, _height, _direction))
};

}  // namespace aegis
